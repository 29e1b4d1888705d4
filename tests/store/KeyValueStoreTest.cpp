/*
 * Exercises a persistent key-value store against real files: each test gets its own temporary
 * folder, drives the process-wide store through it, and then judges the outcome by reopening the
 * store, reading the file through a separate reader, or searching captured log lines. Crashes,
 * competing copies and missing permissions are staged in forked children, which report through
 * pipes and exit codes because an assertion failing in a child would not reach the parent's test
 * result. Disk failures come from a resource limit or from the store's own write-failure switch.
 * The store is a shared instance, so a test closes it before forking a child or swapping files
 * underneath it.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/StoreFile.h"

namespace {

using engine::KeyValueStore;

// Reads in binary so comparisons are byte for byte. A file that cannot be opened yields an empty
// string rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content. The stream closes when the function returns, so the bytes have left
// its buffer before the caller opens the path again.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names come in the order readdir gives them, unsorted, and a folder that cannot be opened gives
// an empty list.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// Counts set-aside databases, not their companions: rfind with position 0 is a starts-with test,
// and names holding -wal or -shm are skipped, so one bad file that moved along with its log still
// counts as one.
std::vector<std::string> setAsideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& n : listDir(dir)) {
        if (n.rfind("cairnfolds.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
            n.find("-shm") == std::string::npos)
            out.push_back(n);
    }
    return out;
}

std::map<std::string, std::string> fileRows(const std::string& path) { return testsupport::storeFileRows(path); }

// A fresh save folder per test, and a store that starts in memory.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/kvstore-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        KeyValueStore::purgeShared();
        sink_ = engine::addLogSink([this](const std::string& line) { logLines_.push_back(line); });
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        // The store goes first, while its folder still exists and the sink still listens. The sink
        // must be removed before the fixture is destroyed, because its lambda holds this and
        // appends to logLines_.
        KeyValueStore::purgeShared();
        engine::removeLogSink(sink_);
        engine::setLogToStderr(true);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    KeyValueStore& store() { return KeyValueStore::shared(); }
    std::string dbPath() const { return dir_ + "/cairnfolds.db"; }
    bool logMentions(const std::string& text) const {
        for (auto& l : logLines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir_;
    int sink_ = 0;
    std::vector<std::string> logLines_;
};

TEST_F(StoreTest, ValuesRoundTripThroughCloseAndReopen) {
    ASSERT_TRUE(store().open(dir_));
    EXPECT_EQ(store().getPath(), dbPath());
    // Each key gets 100 plus its index, from 100 for "it's" to 107 for "%s%n". The values differ,
    // so two keys that were merged or cut short on the way to the file would show up as a wrong
    // number.
    const std::vector<std::string> oddKeys = {
        "it's", "say \"hi\"", "'; DROP TABLE kv; --", "tab\there", "line\nbreak", "ключ 鍵", "", "%s%n"};
    store().setBoolForKey("isSoundBg", false);
    store().setBoolForKey("FirstPlay", true);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // before the minus sign is applied.
    store().setIntegerForKey("gold", -2147483647 - 1);
    store().setIntegerForKey("max", 2147483647);
    store().setFloatForKey("ratio", 0.1f);
    // The explicit length 3 keeps the byte after the NUL; built from the bare literal the string
    // would stop at "a".
    store().setStringForKey("nul", std::string("a\0b", 3));
    for (size_t i = 0; i < oddKeys.size(); ++i) store().setIntegerForKey(oddKeys[i], static_cast<int>(i) + 100);
    store().setIntegerForKey("gold", 42);  // overwrite keeps one row
    store().close();
    EXPECT_FALSE(store().isOpen());
    EXPECT_EQ(store().getIntegerForKey("gold", -1), -1) << "closed store goes on empty in memory";

    ASSERT_TRUE(store().open(dir_));
    EXPECT_FALSE(store().getBoolForKey("isSoundBg", true));
    EXPECT_TRUE(store().getBoolForKey("FirstPlay", false));
    EXPECT_EQ(store().getIntegerForKey("gold"), 42);
    EXPECT_EQ(store().getIntegerForKey("max"), 2147483647);
    EXPECT_FLOAT_EQ(store().getFloatForKey("ratio"), 0.1f);
    EXPECT_EQ(store().getStringForKey("nul"), std::string("a\0b", 3));
    for (size_t i = 0; i < oddKeys.size(); ++i)
        EXPECT_EQ(store().getIntegerForKey(oddKeys[i], -1), static_cast<int>(i) + 100) << oddKeys[i];
    // Stored as text the way other tools reading the file expect.
    EXPECT_EQ(store().getRaw("isSoundBg"), "false");
    // getRaw returns an optional, so this comparison fails both for a different text and for a
    // missing row.
    EXPECT_EQ(store().getRaw("gold"), "42");
    store().removeKey("gold");
    EXPECT_FALSE(store().getRaw("gold").has_value());
}

TEST_F(StoreTest, AbsentKeysAndUnreadableTextGiveTheDefault) {
    // The in-memory pass has to come first: once opened, the store stays on disk for the rest of
    // the loop.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "on disk" : "in memory");
        if (onDisk) {
            ASSERT_TRUE(store().open(dir_));
        }
        EXPECT_EQ(store().getIntegerForKey("missing", 60), 60);
        EXPECT_TRUE(store().getBoolForKey("missing", true));
        EXPECT_FLOAT_EQ(store().getFloatForKey("missing", 2.5f), 2.5f);
        EXPECT_EQ(store().getStringForKey("missing", "dflt"), "dflt");
        EXPECT_FALSE(store().getRaw("missing").has_value());
        store().setStringForKey("word", "abc");
        // "abc" is present but holds no number, so the caller's default 7 comes back, just as for
        // an absent key.
        EXPECT_EQ(store().getIntegerForKey("word", 7), 7);
        store().setStringForKey("empty", "");
        EXPECT_EQ(store().getRaw("empty"), "") << "an empty value is still a value";
        EXPECT_EQ(store().getStringForKey("empty", "dflt"), "");
    }
}

TEST_F(StoreTest, MemoryValuesSurviveAFailedOpen) {
    store().setIntegerForKey("k", 5);
    // A path below a regular file cannot be created by any user, so this open fails even when the
    // tests run as root, where a permission-based obstacle would not stop it.
    std::string blocker = dir_ + "/file";
    writeFile(blocker, "x");
    std::string error;
    EXPECT_FALSE(store().open(blocker + "/save", &error));  // a file where a folder should be
    EXPECT_NE(error.find(blocker), std::string::npos) << error;
    EXPECT_FALSE(store().isOpen());
    EXPECT_EQ(store().getIntegerForKey("k"), 5);
}

// A copy of this process opens the store, writes, says so and is killed by SIGKILL; true
// when it got that far.
bool writeThenKilled(const std::string& dir, const std::function<void(KeyValueStore&)>& writes) {
    // The child sends one byte when its writes have returned. The parent blocks on that byte, so
    // the kill cannot arrive before the writes are done.
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ready[0]);
        // _exit leaves without running static destructors or exit handlers, so the child neither
        // tidies up the store nor repeats the parent's test framework shutdown.
        if (!KeyValueStore::shared().open(dir)) _exit(2);
        writes(KeyValueStore::shared());
        char c = 'k';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        // The child stays here with the store open, so nothing gets closed or flushed on its
        // behalf before SIGKILL. The loop is needed because pause returns after a handled signal.
        for (;;) pause();
    }
    // The parent must drop its copy of the write end. Otherwise a child that exits early would
    // leave the read below waiting forever instead of seeing end of file.
    close(ready[1]);
    char c = 0;
    const bool wrote = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child guarantees that it is gone, with its descriptors and locks, before the
    // caller opens the same folder. WIFSIGNALED is then false for a child that left through _exit.
    waitpid(child, &status, 0);
    return wrote && WIFSIGNALED(status);
}

// A child writes without flushing and dies by SIGKILL; the write must be on disk.
TEST_F(StoreTest, WriteSurvivesAKilledProcess) {
    ASSERT_TRUE(writeThenKilled(dir_, [](KeyValueStore& s) {
        s.setIntegerForKey("TotalGold", 1234);
        s.setStringForKey("note", "unflushed");
    })) << "child failed before writing";

    ASSERT_TRUE(store().open(dir_)) << "the dead copy's lock must not outlive it";
    EXPECT_EQ(store().getIntegerForKey("TotalGold"), 1234);
    EXPECT_EQ(store().getStringForKey("note"), "unflushed");
}

// Writes of a batch land together: a copy killed inside one keeps none of them, one killed
// after it keeps all, and a flush asked for inside waits for the end.
TEST_F(StoreTest, BatchLandsWholeOrNotAtAll) {
    // Gold 100 lands on its own, then the outer batch sets gold 40 and the nested one sets held
    // 60. Killed before the outer end, the file must still say 100 with no held; killed after it,
    // 40 and 60. The inner endBatch and the flush must not commit anything by themselves.
    for (bool finish : {false, true}) {
        ASSERT_TRUE(writeThenKilled(dir_, [finish](KeyValueStore& s) {
            s.setIntegerForKey("gold", 100);
            s.beginBatch();
            s.setIntegerForKey("gold", 40);
            s.beginBatch();
            s.setIntegerForKey("held", 60);
            s.endBatch();
            s.flush();
            if (finish) s.endBatch();
        }));
        ASSERT_TRUE(store().open(dir_));
        EXPECT_EQ(store().getIntegerForKey("gold"), finish ? 40 : 100) << (finish ? "after" : "inside");
        EXPECT_EQ(store().getIntegerForKey("held", -1), finish ? 60 : -1);
        // The next pass forks again, and an open SQLite connection must not be carried across a
        // fork, so the parent closes its store first.
        store().close();
    }
    // In memory a batch reads back at once, and an unmatched end changes nothing.
    store().beginBatch();
    store().setIntegerForKey("gold", 7);
    EXPECT_EQ(store().getIntegerForKey("gold"), 7);
    store().endBatch();
    store().endBatch();
    EXPECT_EQ(store().getIntegerForKey("gold"), 7);
}

TEST_F(StoreTest, SecondRunningCopyIsRefused) {
    // Two pipes set the order: ready tells the parent that the child owns the store, and done
    // tells the child to leave once the parent has tried to open it.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Without this the child would hold a write end of the pipe it reads from, and its read
        // would never see the parent's close.
        close(done[1]);
        if (!KeyValueStore::shared().open(dir_)) _exit(2);
        KeyValueStore::shared().setIntegerForKey("owner", 1);
        char c = 'k';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        read(done[0], &c, 1);  // returns when the parent closes its end
        // _exit runs no destructors, so the store is released explicitly here.
        KeyValueStore::purgeShared();
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char c = 0;
    // A child that could not open the store exits without writing, which makes this read return 0
    // and stops the test.
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    store().setIntegerForKey("mine", 9);
    std::string error;
    EXPECT_FALSE(store().open(dir_, &error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;
    EXPECT_NE(error.find(dir_), std::string::npos) << error;
    EXPECT_EQ(store().lastOpenFailure(), KeyValueStore::OpenFailure::InUse);
    EXPECT_EQ(std::count_if(logLines_.begin(), logLines_.end(),
                            [](const std::string& l) { return l.find("already running") != std::string::npos; }),
              1) << "said once";
    EXPECT_FALSE(store().isOpen());
    store().setIntegerForKey("owner", 2);  // must stay in memory, not reach the file
    EXPECT_EQ(store().getIntegerForKey("mine"), 9);

    // Closing the last write end wakes the child. The parent waits for its exit before opening,
    // and then reads owner as the child's 1, which shows that its own refused 2 did not reach the
    // file.
    close(done[1]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(store().open(dir_));
    EXPECT_EQ(store().getIntegerForKey("owner"), 1);
}

// Each maker leaves cairnfolds.db in a state the store must not trust.
struct BadFile {
    const char* name;
    // Each maker returns void, which lets it use the ASSERT macros; those only return from the
    // function they stand in.
    void (*make)(const std::string& path);
};

// Creates a kv table and fills it in one transaction with key0, key1 and so on, each holding 200
// 'v' characters. The inserts name no columns, so they also work on a table whose columns are
// called something else. With 200 rows the values alone take 40,000 bytes, enough to spread over
// many pages.
void makeDbWithRows(const std::string& path, const char* createSql, int rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, createSql, nullptr, nullptr, nullptr), SQLITE_OK);
    std::string fill = "BEGIN;";
    for (int i = 0; i < rows; ++i)
        fill += "INSERT INTO kv VALUES('key" + std::to_string(i) + "', '" + std::string(200, 'v') + "');";
    fill += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

const BadFile kBadFiles[] = {
    {"garbage", [](const std::string& p) {
         std::string junk;
         // A fixed pattern, the same on each run. It starts with 0x00 and 0xEF (7919 & 0xff is
         // 239), so it cannot pass for a SQLite header.
         for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xff);
         writeFile(p, junk);
     }},
    {"text", [](const std::string& p) { writeFile(p, "gold=100\nstars=3\n"); }},
    {"wrong schema", [](const std::string& p) {
         makeDbWithRows(p, "CREATE TABLE kv(k INTEGER, v BLOB)", 1);
     }},
    {"damaged page", [](const std::string& p) {
         makeDbWithRows(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", 200);
         std::string bytes = readFile(p);
         // Makes sure the range overwritten next lies inside the file. With 4096-byte pages,
         // offsets 4106 to 4695 are all in the second page, so the header and schema in the first
         // still read well and the damage shows only when the table's content is examined.
         ASSERT_GT(bytes.size(), 3u * 4096);
         for (size_t i = 4096 + 10; i < 4096 + 600; ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(p, bytes);
     }},
    {"truncated", [](const std::string& p) {
         makeDbWithRows(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", 200);
         std::string bytes = readFile(p);
         // The header survives the cut, but the pages it accounts for are no longer all there.
         writeFile(p, bytes.substr(0, bytes.size() / 2));
     }},
};

TEST_F(StoreTest, UnreadableFileIsSetAsideAndAFreshStoreOpens) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // The wildcard stands outside the quotes so the shell expands it. It also removes logs,
        // locks and files set aside by the previous case, so the count below starts from zero.
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        logLines_.clear();
        bad.make(dbPath());
        // A failed ASSERT inside a maker ends only that maker, so the test itself has to stop here
        // instead of opening a half-built file.
        if (HasFatalFailure()) return;
        const std::string original = readFile(dbPath());

        std::string error;
        ASSERT_TRUE(store().open(dir_, &error)) << error;
        auto aside = setAsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readFile(dir_ + "/" + aside[0]) == original) << "the bad file is kept byte for byte";
        EXPECT_TRUE(logMentions(dbPath())) << "the report names the file";
        EXPECT_TRUE(logMentions(aside[0])) << "and where it went";

        EXPECT_EQ(store().getIntegerForKey("key1", -1), -1);
        store().setIntegerForKey("fresh", 1);
        store().close();
        ASSERT_TRUE(store().open(dir_));
        EXPECT_EQ(store().getIntegerForKey("fresh"), 1);
        EXPECT_EQ(setAsideFiles(dir_).size(), 1u) << "a good store is not set aside";
        store().close();
    }
}

// A file that another program holds locked is fine, only busy: it must not be set aside.
TEST_F(StoreTest, LockedFileIsLeftAloneAndOpensLater) {
    makeDbWithRows(dbPath(), "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    // The transaction stays open, so the exclusive lock is held while the store tries to open. The
    // update is committed only afterwards, and reading 7 at the end proves that the other
    // program's change was kept.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE kv SET value='7' WHERE key='key1';", nullptr, nullptr, nullptr),
              SQLITE_OK);

    std::string error;
    EXPECT_FALSE(store().open(dir_, &error));
    EXPECT_NE(error.find(dbPath()), std::string::npos) << error;
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_TRUE(setAsideFiles(dir_).empty());

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store().open(dir_));
    EXPECT_EQ(store().getIntegerForKey("key1"), 7);
}

TEST_F(StoreTest, FlushFoldsTheLogIntoTheDatabaseFile) {
    ASSERT_TRUE(store().open(dir_));
    store().setStringForKey("a", std::string(10000, 'x'));
    store().flush();
    // The file is in write-ahead-log mode, which keeps it whole when the program dies mid-write:
    // the header's read and write format versions (bytes 18 and 19) are 2 for WAL, 1 otherwise.
    const std::string bytes = readFile(dbPath());
    // Guards the indexing below: a SQLite header is 100 bytes long, so a shorter file has no bytes
    // 18 and 19 to rely on.
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[19], 2);
    // After the checkpoint the main file alone holds the value: a copy of it reads back.
    writeFile(dir_ + "/copy.db", bytes);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/copy.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(value) FROM kv WHERE key='a'", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 10000);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A save the game may read but not write: the values are played from and nothing reaches
// the file. Each case runs in a child, unprivileged when the tests run as root (root writes
// through file modes).
struct UnwritableSave {
    const char* name;
    // Modes put on the database and its folder after the save is written. A writable file in a
    // read-only folder is still unwritable for the store, since SQLite has to create its log
    // beside the database.
    mode_t fileMode, dirMode;
    bool fullDisk;
};

TEST_F(StoreTest, UnwritableSaveIsReadAndLeftUntouched) {
    const UnwritableSave cases[] = {
        {"read-only file", 0444, 0777, false},
        {"read-only folder", 0666, 0555, false},
        {"full disk", 0644, 0755, true},
    };
    for (const UnwritableSave& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        // The store itself writes the save, then closes it so that the bytes in before are final
        // and no connection is open at the fork.
        ASSERT_TRUE(store().open(dir_));
        store().setIntegerForKey("totalGold", 1234);
        store().setStringForKey("goods_info0", "MCwxLDAs");
        store().close();
        const std::string before = readFile(dbPath());
        ASSERT_EQ(chmod(dbPath().c_str(), c.fileMode), 0);
        // The lock file stays behind after close. Its mode is the same in each case, so the cases
        // differ only in the modes or limit they name.
        ASSERT_EQ(chmod((dir_ + "/cairnfolds.db.lock").c_str(), 0644), 0);
        ASSERT_EQ(chmod(dir_.c_str(), c.dirMode), 0);

        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A file size limit of zero makes writes to regular files fail, for root as well, so
            // this case needs no change of user. SIGXFSZ has to be ignored because by default it
            // would kill the child instead of letting the write return an error.
            if (c.fullDisk) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit none{0, 0};
                setrlimit(RLIMIT_FSIZE, &none);
            } else if (getuid() == 0 && setuid(65534) != 0) {
                _exit(3);
            }
            std::string error;
            // open reports failure here although the save could be read: the values are loaded
            // into memory and the reason is ReadOnly. Each check has its own exit code, so the
            // status printed by the parent tells which one failed.
            if (store().open(dir_, &error)) _exit(4);
            if (store().lastOpenFailure() != KeyValueStore::OpenFailure::ReadOnly) _exit(5);
            if (error.find(dbPath()) == std::string::npos || error.find("will be saved") == std::string::npos)
                _exit(6);
            if (store().getIntegerForKey("totalGold") != 1234 || store().getRaw("goods_info0") != "MCwxLDAs") _exit(7);
            store().setIntegerForKey("totalGold", 1);
            if (store().getIntegerForKey("totalGold") != 1) _exit(8);
            store().flush();
            KeyValueStore::purgeShared();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Restored before the checks, because the next case's rm and the removal in TearDown need
        // a writable folder.
        chmod(dir_.c_str(), 0700);
        chmod(dbPath().c_str(), 0644);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        EXPECT_TRUE(readFile(dbPath()) == before) << "the file is not written";
        EXPECT_TRUE(setAsideFiles(dir_).empty()) << "nor set aside";
        ASSERT_TRUE(store().open(dir_));
        EXPECT_EQ(store().getIntegerForKey("totalGold"), 1234);
        store().close();
    }
}

// A full disk from some write on: the game reads what it wrote, the file keeps the last whole
// state (never a batch in part, never a later write without an earlier failed one), the
// player is told once, and everything lands with the first write that succeeds again.
TEST_F(StoreTest, WritesTheFileRefusesAreKeptAndLandInOrder) {
    // Each step is one landing: a single write or a batch.
    const std::vector<std::function<void(KeyValueStore&)>> steps = {
        [](KeyValueStore& s) { s.setIntegerForKey("gold", 100); },
        [](KeyValueStore& s) {
            s.beginBatch();
            s.setIntegerForKey("gold", 40);
            s.setIntegerForKey("held", 100);
            s.endBatch();
        },
        [](KeyValueStore& s) { s.removeKey("held"); },
        [](KeyValueStore& s) {
            s.beginBatch();
            s.setIntegerForKey("gold", 90);
            s.beginBatch();
            s.setIntegerForKey("bolts", 3);
            s.endBatch();
            s.flush();
            s.endBatch();
        },
        [](KeyValueStore& s) { s.setIntegerForKey("gold", 91); },
    };
    // The file after each step of a run without failures.
    std::vector<std::map<std::string, std::string>> states;
    ASSERT_TRUE(store().open(dir_));
    // The list begins with the freshly opened file and gains one state per step, six in all:
    // empty; gold 100; gold 40 with held 100; gold 40; gold 90 with bolts 3; gold 91 with bolts 3.
    // All differ, so a state found later has exactly one position.
    states.push_back(fileRows(dbPath()));
    for (auto& step : steps) {
        step(store());
        states.push_back(fileRows(dbPath()));
    }
    const long writes = store().fileWriteCount();
    const auto final = states.back();
    ASSERT_EQ(final.at("gold"), "91");
    ASSERT_EQ(final.count("held"), 0u);
    store().close();

    // The number of writes in the run without failures bounds the sweep, so the failure begins
    // once at each of them, including those in the middle of a batch.
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("writes fail from the " + std::to_string(n) + "th on");
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        ASSERT_TRUE(store().open(dir_));
        std::vector<std::string> told;
        store().setWriteFailureListener([&](const std::string& m) { told.push_back(m); });
        store().failWritesFrom(n);
        size_t landed = 0;  // steps whose state the file showed
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i](store());
            const auto now = fileRows(dbPath());
            // The file must match one of the recorded states, and its position may stay or grow
            // but not shrink. Gold 90 without bolts would be half a batch, and gold 91 without
            // bolts a later write that overtook a refused one; neither is in the list.
            const auto at = std::find(states.begin(), states.end(), now);
            ASSERT_NE(at, states.end()) << "after step " << i << " the file holds a state no run wrote";
            ASSERT_GE(size_t(at - states.begin()), landed) << "the file went back";
            landed = size_t(at - states.begin());
        }
        // Position 5 is the final state. Staying below it proves that the simulated failure really
        // held something back in this pass.
        EXPECT_LT(landed, steps.size());
        EXPECT_EQ(store().getIntegerForKey("gold"), 91) << "the game reads what it wrote";
        // The removal of held has to be visible to the game too, even when the file still contains
        // the row.
        EXPECT_FALSE(store().getRaw("held"));
        EXPECT_EQ(store().getIntegerForKey("bolts"), 3);
        EXPECT_TRUE(store().hasUnsavedChanges());
        ASSERT_EQ(told.size(), 1u) << "told once, at the first failure";
        EXPECT_NE(told[0].find(dbPath()), std::string::npos);
        EXPECT_NE(told[0].find("full"), std::string::npos) << told[0];

        // The disk takes writes again: the next write takes everything held back with it.
        store().failWritesFrom(0);
        store().setStringForKey("note", "x");
        // Only note is written after the recovery, yet the file must hold gold 91 and bolts 3 as
        // well, and no held.
        auto expected = final;
        expected["note"] = "x";
        EXPECT_EQ(fileRows(dbPath()), expected);
        EXPECT_FALSE(store().hasUnsavedChanges());
        EXPECT_TRUE(logMentions("takes writes again"));
        store().close();
    }
}

// A program closed while the disk still refuses keeps the last whole state on disk.
TEST_F(StoreTest, ClosedWhileWritesFailKeepsTheLastWholeState) {
    ASSERT_TRUE(store().open(dir_));
    store().setIntegerForKey("gold", 100);
    store().failWritesFrom(1);
    store().beginBatch();
    store().setIntegerForKey("gold", 40);
    store().setIntegerForKey("held", 100);
    store().endBatch();
    store().flush();
    store().close();
    // Reopening drops what was only in memory, so gold reads 100 from the file: the batch, the
    // flush and the close were all refused.
    ASSERT_TRUE(store().open(dir_));
    EXPECT_EQ(store().getIntegerForKey("gold"), 100);
    EXPECT_FALSE(store().getRaw("held"));
    // In memory nothing is held back and no write fails.
    store().close();
    store().failWritesFrom(1);
    store().setIntegerForKey("gold", 5);
    EXPECT_EQ(store().getIntegerForKey("gold"), 5);
    EXPECT_FALSE(store().hasUnsavedChanges());
}

// A read-only folder without a lock file yet: the message gives the reason the lock file
// cannot be made, not that it is absent.
TEST_F(StoreTest, ReadOnlyFolderSaysPermissionDenied) {
    ASSERT_TRUE(store().open(dir_));
    store().setIntegerForKey("totalGold", 1234);
    store().close();
    // With the lock file gone and the folder at 0555, the store would have to create it and
    // cannot. The message must carry that error and not the one from finding no file.
    std::remove((dir_ + "/cairnfolds.db.lock").c_str());
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && setuid(65534) != 0) _exit(3);
        std::string error;
        if (store().open(dir_, &error)) _exit(4);
        if (error.find("Permission denied") == std::string::npos) _exit(5);
        if (error.find("No such file") != std::string::npos) _exit(6);
        // Failing to make the lock file must not cost the player the save: its values are still
        // read.
        if (store().getIntegerForKey("totalGold") != 1234) _exit(7);
        KeyValueStore::purgeShared();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir_.c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << WEXITSTATUS(status);
}

}  // namespace

// The web page copies the save file to the browser's storage each time the store says a change
// reached it: each call must come once per change, only after the change is in the file as
// another reader sees it, and never for a store in memory or inside a batch.
TEST_F(StoreTest, CommitListenerHearsEachChangeOnceItIsInTheFile) {
    // Looks the key up through a connection of its own, which sees only committed rows, so a
    // listener called too early would record the old value. An absent row gives an empty optional.
    auto inFile = [this](const std::string& key) -> std::optional<std::string> {
        sqlite3* d = nullptr;
        std::optional<std::string> out;
        if (sqlite3_open_v2(dbPath().c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(d, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The text is copied into out before the statement is finalized, because SQLite's
            // pointer is not valid after that.
            if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
        }
        // Runs after a failed open too, since SQLite can hand back a handle that still has to be
        // closed.
        sqlite3_close_v2(d);
        return out;
    };
    std::vector<std::string> heard;  // at each call: what the file holds for "gold" and "held"
    store().setCommitListener([&] { heard.push_back(inFile("gold").value_or("-") + "/" + inFile("held").value_or("-")); });

    store().setIntegerForKey("gold", 1);
    EXPECT_TRUE(heard.empty()) << "a store in memory has no file to copy";
    ASSERT_TRUE(store().open(dir_));
    // Discards calls made during open, which this test does not judge.
    heard.clear();

    struct Step {
        const char* what;
        std::function<void(KeyValueStore&)> change;
        // The exact calls expected, in order, as gold/held with "-" for an absent key. An empty
        // list means the listener must stay silent.
        std::vector<std::string> heardAfter;
    };
    // The steps run on one store and build on each other, so their order matters: the refused gold
    // 9 leaves the file at 7/8, and the following write of held 3 brings both changes in with a
    // single call, 9/3.
    const Step steps[] = {
        {"a write", [](KeyValueStore& s) { s.setIntegerForKey("gold", 5); }, {"5/-"}},
        {"a removal", [](KeyValueStore& s) { s.removeKey("gold"); }, {"-/-"}},
        {"a batch, once at its end",
         [](KeyValueStore& s) {
             s.beginBatch();
             s.setIntegerForKey("gold", 6);
             s.setIntegerForKey("held", 4);
             s.endBatch();
         },
         {"6/4"}},
        {"a nested batch with a flush inside, once at its outer end",
         [](KeyValueStore& s) {
             s.beginBatch();
             s.setIntegerForKey("gold", 7);
             s.beginBatch();
             s.setIntegerForKey("held", 8);
             s.endBatch();
             s.flush();
             s.endBatch();
         },
         {"7/8"}},
        {"a write the file refuses", [](KeyValueStore& s) {
             s.failWritesFrom(1);
             s.setIntegerForKey("gold", 9);
         },
         {}},
        {"the next write that lands, with the one held back", [](KeyValueStore& s) {
             s.failWritesFrom(0);
             s.setIntegerForKey("held", 3);
         },
         {"9/3"}},
        {"a flush", [](KeyValueStore& s) { s.flush(); }, {"9/3"}},
        {"an unmatched batch end", [](KeyValueStore& s) { s.endBatch(); }, {}},
    };
    for (const Step& step : steps) {
        heard.clear();
        step.change(store());
        EXPECT_EQ(heard, step.heardAfter) << step.what;
    }
    store().close();
    heard.clear();
    store().setIntegerForKey("gold", 9);
    EXPECT_TRUE(heard.empty()) << "closed: in memory again";
    // The listener refers to locals of this test, while the shared store lives on until TearDown,
    // so it has to be detached before they go out of scope.
    store().setCommitListener(nullptr);
}
