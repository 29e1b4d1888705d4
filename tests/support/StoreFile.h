// The rows of a save file as another program reading it beside the game would see them: what
// is on disk, not what the store holds in memory.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

namespace testsupport {

inline std::map<std::string, std::string> storeFileRows(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return rows;
}

}  // namespace testsupport
