// KeyValueStore: the player's saved values, text by key, in the SQLite database
// "cairnfolds.db" of the save folder. Every write commits at once; flush() makes the
// writes durable against power loss. Until open() succeeds the store lives in memory only
// (tests use that), and a file that cannot be read is moved aside, never overwritten.
// A write the file refuses (a full disk) is kept in memory and goes into the file with the
// next write that succeeds, in the same transaction: reads always give what was written, and
// the file always holds a state the game has been in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class KeyValueStore {
public:
    static KeyValueStore& shared();
    // Closes the database and forgets every value (the next shared() starts in memory).
    static void purgeShared();

    // Why the last open() failed.
    enum class OpenFailure {
        None,
        InUse,        // another running copy holds the save folder; nothing was read
        ReadOnly,     // the file can be read but not written: its values were read into memory
        Unavailable,  // no file could be used; the values kept in memory stay
    };

    // Opens or creates saveDir/cairnfolds.db, creating saveDir if needed, and takes the save
    // folder's lock so that a second running copy is refused. On success the file's values
    // replace whatever was kept in memory. On failure returns false with a message naming
    // the file and the reason (logged once), and the store goes on in memory: with the file's
    // values when it could still be read (ReadOnly), else with the values it had.
    bool open(const std::string& saveDir, std::string* error = nullptr);
    OpenFailure lastOpenFailure() const;
    // Lets the file and the lock go; the store goes on in memory, empty.
    void close();
    bool isOpen() const;
    // Full path of the open database file, empty while in memory.
    std::string getPath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;
    std::optional<std::string> getRaw(const std::string& key) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    // Checkpoints the write-ahead log and syncs the file; inside a batch, when it ends.
    void flush();
    // Writes between these two land together or not at all: a program killed in between
    // keeps none of them. Batches nest; the outermost end commits.
    void beginBatch();
    void endBatch();

    // Called (on the writing thread, outside the store) each time writes to the file start
    // failing, with a message naming the file and the reason; the store logs it too.
    using WriteFailureListener = std::function<void(const std::string& message)>;
    void setWriteFailureListener(WriteFailureListener listener);
    // True while changes wait for a write to the file that succeeds.
    bool hasUnsavedChanges() const;

    // Called (outside the store) after each write that reached the file: a change outside a
    // batch, a batch's end, a flush, changes held back that a later write saved. A host whose
    // file system lives in memory (the web page) copies the save to lasting storage there.
    // Not called for a store in memory, nor for a write that failed.
    void setCommitListener(std::function<void()> listener);

    // For tests: writes to the file (each row and each commit) since the file was opened, and
    // a failure as of a full disk for `count` of them (0: every one) from the nth next on;
    // n = 0 ends that.
    long fileWriteCount() const;
    void failWritesFrom(long n, long count = 0);

    ~KeyValueStore();

private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
