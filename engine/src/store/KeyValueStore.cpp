#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace engine {

namespace {

const char* kDbName = "cairnfolds.db";
const char* kLockName = "cairnfolds.db.lock";

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// mkdir -p; true when the folder exists afterwards, else errno says why.
bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

// Reports to the log and, whatever sinks the log has, to stderr too (once): a lost save must
// be seen.
void reportLoudly(const std::string& message) {
    engine::log("%s", message.c_str());
    if (!engine::logGoesToStderr()) std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

struct KeyValueStore::Impl {
    using Rows = std::map<std::string, std::string>;

    mutable std::mutex mutex;
    // Every value the game sees; with a file open, the file holds them too, except `unsaved`.
    Rows values;
    // Changes not yet in the file (nullopt: removed). They go in together, in one transaction
    // with whatever comes next, so the file only ever holds a state the game has been in.
    std::map<std::string, std::optional<std::string>> unsaved;
    sqlite3* db = nullptr;  // the open file, or none while in memory
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* delStmt = nullptr;
    std::string path;  // empty while in memory
    int lockFd = -1;
    int batchDepth = 0;
    bool flushAfterBatch = false;
    OpenFailure failure = OpenFailure::None;
    bool writesFailing = false;
    WriteFailureListener failureListener;
    std::function<void()> commitListener;
    bool committed = false;  // a write reached the file since the listener was last called
    long fileWrites = 0;
    // Tests: the writes to the file numbered failFrom..failUntil-1 fail (failUntil 0: all on).
    long failFrom = 0, failUntil = 0;

    ~Impl() { closeDb(); releaseLock(); }

    void closeDb() {
        for (sqlite3_stmt** s : {&setStmt, &delStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }

    void releaseLock() {
        if (lockFd >= 0) ::close(lockFd);  // closing drops the flock
        lockFd = -1;
    }

    // Busy, locked, read-only, I/O, permission or full-disk errors come from the file's
    // surroundings, and the file must be left alone; any other failure of our fixed statements
    // (not a database, corrupt, an unsupported format) comes from what the file holds.
    static bool isDamage(int rc) {
        switch (rc & 0xff) {
        case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_NOMEM: case SQLITE_READONLY:
        case SQLITE_INTERRUPT: case SQLITE_IOERR: case SQLITE_FULL: case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL: case SQLITE_PERM: case SQLITE_AUTH:
            return false;
        default:
            return true;
        }
    }

    static bool exec(sqlite3* d, const char* sql, std::string* why, bool* damaged = nullptr) {
        char* msg = nullptr;
        int rc = sqlite3_exec(d, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            if (damaged) *damaged = *damaged || isDamage(rc);
            if (why) *why = msg ? msg : sqlite3_errstr(rc);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    // Opens `file` (":memory:" included) and makes sure it is a readable store with our one
    // table. On failure closes it again, says why, and sets *damaged when the file itself is
    // unreadable (as opposed to locked, read-only or on a full disk).
    static sqlite3* openChecked(const std::string& file, bool onDisk, std::string* why, bool* damaged) {
        *damaged = false;
        sqlite3* d = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            if (why) *why = d ? sqlite3_errmsg(d) : sqlite3_errstr(rc);
            sqlite3_close_v2(d);
            return nullptr;
        }
        sqlite3_extended_result_codes(d, 1);
        // A little patience with a tool that is reading the file right now.
        sqlite3_busy_timeout(d, 1000);
        bool ok = true;
        if (sqlite3_db_readonly(d, "main") == 1) {
            if (why) *why = "the file is read-only";
            ok = false;
        }
        // Read-only checks first: nothing may touch a file that might be set aside.
        ok = ok && (!onDisk || checkIntegrity(d, why, damaged)) && schemaMatches(d, why, damaged);
        if (ok && onDisk) {
            ok = exec(d, "PRAGMA journal_mode=WAL", why, damaged) && exec(d, "PRAGMA synchronous=NORMAL", why, damaged);
        }
        ok = ok && exec(d, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", why, damaged);
        // A file that opens but cannot take a write (a full disk, a read-only folder under a
        // writable file) would lose every save of the run; one real write finds out now.
        if (ok && onDisk) ok = probeWrite(d, why, damaged);
        if (!ok) {
            sqlite3_close_v2(d);
            return nullptr;
        }
        return d;
    }

    // Writes the header's user version back unchanged, which puts a page through the log.
    static bool probeWrite(sqlite3* d, std::string* why, bool* damaged) {
        sqlite3_stmt* s = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(d, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        const std::string sql = "PRAGMA user_version = " + std::to_string(version);
        return exec(d, sql.c_str(), why, damaged);
    }

    // Opens a file that cannot be written, to read its values; in a read-only folder the log
    // index cannot be made either, and nothing else can write there, so it is read as is.
    static sqlite3* openReadOnly(const std::string& file, std::string* why) {
        for (const char* mode : {"mode=ro", "immutable=1"}) {
            sqlite3* d = nullptr;
            const std::string uri = "file:" + uriPath(file) + "?" + mode;
            if (sqlite3_open_v2(uri.c_str(), &d, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
                bool damaged = false;
                std::string ignored;
                if (checkIntegrity(d, &ignored, &damaged) && schemaMatches(d, &ignored, &damaged)) return d;
                if (why && damaged) *why = ignored;
            }
            // Busy means another program is writing it right now: what is on disk may be
            // half a change, so it is not read around the lock.
            const int rc = d ? sqlite3_errcode(d) & 0xff : SQLITE_CANTOPEN;
            sqlite3_close_v2(d);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) break;
        }
        return nullptr;
    }

    // A file name as a URI path: the characters with a meaning there are escaped.
    static std::string uriPath(const std::string& file) {
        std::string out;
        for (unsigned char c : file) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
        return out;
    }

    // Reads every row of `from` into `out`; false when the rows cannot be read.
    static bool readRows(sqlite3* from, Rows* out) {
        out->clear();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(from, "SELECT key, value FROM kv", -1, &s, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto column = [&](int i) {
                const void* bytes = sqlite3_column_blob(s, i);
                return std::string(static_cast<const char*>(bytes ? bytes : ""),
                                   static_cast<size_t>(sqlite3_column_bytes(s, i)));
            };
            (*out)[column(0)] = column(1);
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }

    // The full check, not the quick one: only it compares the key index with the rows, and a
    // file whose index lost a row hands back an old value right after a write. A save is a
    // few dozen rows, so it costs nothing.
    static bool checkIntegrity(sqlite3* d, std::string* why, bool* damaged) {
        sqlite3_stmt* s = nullptr;
        if (int rc = sqlite3_prepare_v2(d, "PRAGMA integrity_check", -1, &s, nullptr); rc != SQLITE_OK) {
            *damaged = isDamage(rc);
            if (why) *why = sqlite3_errmsg(d);
            return false;
        }
        // One row per problem; the first one and the count are enough for a log line.
        std::string first;
        int problems = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            std::string row = t ? reinterpret_cast<const char*>(t) : "";
            if (row == "ok") continue;
            const std::string banner = "*** in database main ***\n";
            if (row.rfind(banner, 0) == 0) row.erase(0, banner.size());
            if (problems++ == 0) first = row.substr(0, row.find('\n'));
        }
        bool stepFailed = rc != SQLITE_DONE && problems == 0;
        if (stepFailed) first = sqlite3_errmsg(d);
        sqlite3_finalize(s);
        if (stepFailed) {
            *damaged = isDamage(rc);
            if (why) *why = first;
            return false;
        }
        if (problems > 0) {
            *damaged = true;
            if (why) *why = "integrity check failed: " + first + (problems > 1 ? " (and " + std::to_string(problems - 1) + " more problems)" : "");
            return false;
        }
        return true;
    }

    // An older or foreign table named kv would make every read quietly wrong. No table yet
    // is fine: a new or empty file.
    static bool schemaMatches(sqlite3* d, std::string* why, bool* damaged) {
        sqlite3_stmt* s = nullptr;
        if (int rc = sqlite3_prepare_v2(d, "SELECT name, type, pk FROM pragma_table_info('kv')", -1, &s, nullptr);
            rc != SQLITE_OK) {
            *damaged = isDamage(rc);
            if (why) *why = sqlite3_errmsg(d);
            return false;
        }
        std::string columns;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            columns += text(0) + " " + text(1) + " " + std::to_string(sqlite3_column_int(s, 2)) + ";";
        }
        sqlite3_finalize(s);
        if (!columns.empty() && columns != "key TEXT 1;value TEXT 0;") {
            *damaged = true;
            if (why) *why = "table kv has an unexpected layout (" + columns + ")";
            return false;
        }
        return true;
    }

    bool prepare(std::string* why) {
        auto prep = [&](const char* sql, sqlite3_stmt** out) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK) return true;
            if (why) *why = sqlite3_errmsg(db);
            return false;
        };
        return prep("INSERT INTO kv(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    &setStmt) &&
               prep("DELETE FROM kv WHERE key = ?1", &delStmt);
    }

    // Lets the file go; the store goes on in memory, empty.
    void useMemory() {
        closeDb();
        values.clear();
        unsaved.clear();
        writesFailing = false;
    }

    // Renames the unreadable database (and its journal files) aside; the new name, or empty.
    static std::string setAside(const std::string& file) {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string target = file + ".corrupt-" + stamp;
        for (int n = 1; fileExists(target); ++n) target = file + ".corrupt-" + stamp + "-" + std::to_string(n);
        if (std::rename(file.c_str(), target.c_str()) != 0) return {};
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string side = file + suffix;
            if (fileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
        }
        return target;
    }

    // Counts a write to the file; true when the tests asked this one to fail.
    bool injectedFailure(std::string* why) {
        ++fileWrites;
        if (failFrom <= 0 || fileWrites < failFrom || (failUntil > 0 && fileWrites >= failUntil)) return false;
        *why = "database or disk is full (a write failure made on purpose)";
        return true;
    }

    bool step(sqlite3_stmt* s, const std::string& key, const std::string* value, std::string* why) {
        if (injectedFailure(why)) return false;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_text(s, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) *why = "key '" + key + "': " + sqlite3_errmsg(db);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    // Writes every unsaved change to the file in one transaction. When that fails the file
    // keeps its last state whole, the changes stay unsaved and go with the next attempt, and
    // the returned message (once per run of failures) is for the player.
    std::string saveChanges() {
        if (!db || unsaved.empty() || batchDepth > 0) return {};
        std::string why;
        bool ok = exec(db, "BEGIN IMMEDIATE", &why);
        for (auto it = unsaved.begin(); ok && it != unsaved.end(); ++it)
            ok = it->second ? step(setStmt, it->first, &*it->second, &why) : step(delStmt, it->first, nullptr, &why);
        ok = ok && !injectedFailure(&why) && exec(db, "COMMIT", &why);
        if (ok) {
            unsaved.clear();
            committed = true;
            if (writesFailing) engine::log("store: %s takes writes again; every change held back has been saved", path.c_str());
            writesFailing = false;
            return {};
        }
        if (sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK", nullptr);
        if (writesFailing) {
            engine::log("store: writing to %s still fails (%s)", path.c_str(), why.c_str());
            return {};
        }
        writesFailing = true;
        const std::string message = "store: writing to " + path + " failed (" + why +
                                    "); the game goes on, and what is played now is saved once a write succeeds "
                                    "(nothing of it if the game is closed before)";
        reportLoudly(message);
        return message;
    }

    // After the mutex is let go: the listeners may wait for the player or read the store.
    // A write that more writes follow at once (a batch's end before its flush) is told of
    // with the last of them.
    void tell(const std::string& message, std::unique_lock<std::mutex>& lock, bool commitsToo = true) {
        WriteFailureListener listener = message.empty() ? nullptr : failureListener;
        std::function<void()> onCommit = commitsToo && std::exchange(committed, false) ? commitListener : nullptr;
        lock.unlock();
        if (listener) listener(message);
        if (onCommit) onCommit();
    }

    void change(const std::string& key, std::optional<std::string> value, std::unique_lock<std::mutex>& lock) {
        if (value) values[key] = *value;
        else values.erase(key);
        if (!db) return;
        unsaved[key] = std::move(value);
        tell(saveChanges(), lock);
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

namespace {
std::unique_ptr<KeyValueStore>& sharedSlot() {
    static std::unique_ptr<KeyValueStore> slot;
    return slot;
}
}  // namespace

KeyValueStore& KeyValueStore::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot.reset(new KeyValueStore());
    return *slot;
}

void KeyValueStore::purgeShared() { sharedSlot().reset(); }

bool KeyValueStore::open(const std::string& saveDirIn, std::string* error) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::string saveDir = saveDirIn;
    while (saveDir.size() > 1 && saveDir.back() == '/') saveDir.pop_back();
    impl_->failure = OpenFailure::None;
    auto fail = [&](const std::string& message, OpenFailure kind = OpenFailure::Unavailable) {
        reportLoudly(message);
        if (error) *error = message;
        impl_->failure = kind;
        impl_->releaseLock();
        return false;
    };

    // Values written in memory survive a failed open; a file already open is let go first.
    if (!impl_->path.empty()) {
        impl_->saveChanges();
        impl_->useMemory();
    }
    impl_->releaseLock();
    if (saveDir.empty()) return fail("store: no save folder given; values are kept in memory only");
    if (!makeDirs(saveDir)) {
        return fail("store: cannot create the save folder " + saveDir + ": " + std::strerror(errno) +
                    "; values are kept in memory only");
    }

    std::string file = saveDir + "/" + kDbName;
    std::string why;
    // A save that cannot be written is still the player's: it is read into memory and played
    // from, and the player is told that this run will not be kept.
    auto readOnly = [&](const std::string& reason) {
        std::string readWhy;
        sqlite3* ro = fileExists(file) ? Impl::openReadOnly(file, &readWhy) : nullptr;
        if (!ro) return false;
        Impl::Rows rows;
        const bool copied = Impl::readRows(ro, &rows);
        sqlite3_close_v2(ro);
        if (!copied) return false;
        impl_->useMemory();
        impl_->values = std::move(rows);
        fail("store: " + file + " cannot be written (" + reason +
                 "); its saved progress is read, but nothing played this run will be saved",
             OpenFailure::ReadOnly);
        return true;
    };

    std::string lockPath = saveDir + "/" + kLockName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Why the lock file cannot be made; the read-only try below would say only that it is absent.
    const int makeError = errno;
    // A lock file that exists can be locked through a read-only handle too.
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const std::string reason = "cannot make the lock file " + lockPath + ": " + std::strerror(makeError);
        if (readOnly(reason)) return false;
        return fail("store: " + reason + "; values are kept in memory only and will not be saved");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            return fail("store: the game is already running on the save folder " + saveDir + " (" + lockPath +
                            " is locked by another running copy)",
                        OpenFailure::InUse);
        }
        return fail("store: cannot lock " + lockPath + ": " + std::strerror(err) +
                    "; values are kept in memory only and will not be saved");
    }
    impl_->lockFd = fd;

    bool damaged = false;
    sqlite3* db = Impl::openChecked(file, true, &why, &damaged);
    if (!db && damaged && fileExists(file)) {
        std::string aside = Impl::setAside(file);
        if (aside.empty()) {
            return fail("store: " + file + " cannot be read (" + why + ") and cannot be moved aside: " +
                        std::strerror(errno) + "; values are kept in memory only");
        }
        reportLoudly("store: " + file + " cannot be read (" + why + "); it was moved to " + aside +
                     " and a new empty store was started");
        db = Impl::openChecked(file, true, &why, &damaged);
    }
    if (!db) {
        if (!damaged && readOnly(why)) return false;
        return fail("store: cannot open " + file + ": " + why +
                    "; the file is left as it is and values are kept in memory only and will not be saved");
    }

    Impl::Rows rows;
    if (!Impl::readRows(db, &rows)) {
        why = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return fail("store: cannot read " + file + ": " + why + "; the file is left as it is and values are kept in memory only");
    }
    impl_->useMemory();
    impl_->db = db;
    impl_->path = file;
    if (!impl_->prepare(&why)) {
        impl_->closeDb();
        return fail("store: cannot use " + file + ": " + why);
    }
    impl_->values = std::move(rows);
    impl_->fileWrites = 0;
    impl_->failFrom = impl_->failUntil = 0;
    return true;
}

void KeyValueStore::close() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (impl_->path.empty()) return;
    // A last chance for changes a failing disk held back.
    impl_->saveChanges();
    impl_->useMemory();
    impl_->releaseLock();
    impl_->tell({}, lock);
}

KeyValueStore::OpenFailure KeyValueStore::lastOpenFailure() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->failure;
}

bool KeyValueStore::isOpen() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return !impl_->path.empty();
}

std::string KeyValueStore::getPath() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->path;
}

std::optional<std::string> KeyValueStore::getRaw(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    return it->second;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto raw = getRaw(key);
    return raw ? Value(*raw).asBool(defaultValue) : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto raw = getRaw(key);
    return raw ? Value(*raw).asInt(defaultValue) : defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    auto raw = getRaw(key);
    return raw ? Value(*raw).asFloat(defaultValue) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto raw = getRaw(key);
    return raw ? *raw : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    // Value picks the shortest text that reads back as the same number.
    setStringForKey(key, Value(static_cast<double>(value)).asString());
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->change(key, value, lock);
}

void KeyValueStore::removeKey(const std::string& key) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->change(key, std::nullopt, lock);
}

void KeyValueStore::flush() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (impl_->path.empty()) return;
    if (impl_->batchDepth > 0) {
        impl_->flushAfterBatch = true;
        return;
    }
    const std::string message = impl_->saveChanges();
    if (impl_->unsaved.empty()) {
        std::string why;
        // A FULL checkpoint syncs the log before copying it and the database after.
        bool ok = Impl::exec(impl_->db, "PRAGMA synchronous=FULL", &why) &&
                  Impl::exec(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)", &why);
        Impl::exec(impl_->db, "PRAGMA synchronous=NORMAL", nullptr);
        if (!ok) engine::log("store: flushing %s failed: %s", impl_->path.c_str(), why.c_str());
        impl_->committed = impl_->committed || ok;
    }
    impl_->tell(message, lock);
}

void KeyValueStore::beginBatch() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->batchDepth;
}

void KeyValueStore::endBatch() {
    bool flushNow = false;
    {
        std::unique_lock<std::mutex> lock(impl_->mutex);
        if (impl_->batchDepth == 0 || --impl_->batchDepth > 0) return;
        flushNow = impl_->flushAfterBatch;
        impl_->flushAfterBatch = false;
        const std::string message = impl_->saveChanges();
        impl_->tell(message, lock, !flushNow);
    }
    if (flushNow) flush();
}

void KeyValueStore::setCommitListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->commitListener = std::move(listener);
}

void KeyValueStore::setWriteFailureListener(WriteFailureListener listener) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->failureListener = std::move(listener);
}

bool KeyValueStore::hasUnsavedChanges() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return !impl_->unsaved.empty();
}

long KeyValueStore::fileWriteCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->fileWrites;
}

void KeyValueStore::failWritesFrom(long n, long count) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->failFrom = n <= 0 ? 0 : impl_->fileWrites + n;
    impl_->failUntil = n <= 0 || count <= 0 ? 0 : impl_->failFrom + count;
}

}  // namespace engine
