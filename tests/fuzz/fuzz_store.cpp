// Whatever bytes the save file holds, opening the store must succeed (on the file as it is, or
// on a fresh one after the bad file was set aside) or, for a file that can be read but not
// written, go on in memory with the file's values; the bad bytes are kept, and the store then
// reads and writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system offers it: every input syncs the file, which a disk makes
    // a thousand times slower.
    char shm[] = "/dev/shm/fuzz-store-XXXXXX", tmp[] = "/tmp/fuzz-store-XXXXXX";
    char* tmpl = mkdtemp(shm);
    if (!tmpl) tmpl = mkdtemp(tmp);
    if (!tmpl) std::abort();
    g_dir = tmpl;
    // FUZZ_LOG=1 shows the store's lines when one input is replayed.
    engine::setLogToStderr(std::getenv("FUZZ_LOG") != nullptr);
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(g_dir)) fs::remove_all(e.path());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(g_dir + "/cairnfolds.db", std::ios::binary) << bytes;

    auto& store = engine::KeyValueStore::shared();
    // A file that sqlite may read but not write (a newer write version, say) is played
    // from in memory and stays where it is.
    const bool readOnly =
        !store.open(g_dir) && store.lastOpenFailure() == engine::KeyValueStore::OpenFailure::ReadOnly;
    if (!readOnly && !store.isOpen()) std::abort();
    store.getIntegerForKey("gold", 1);
    store.setIntegerForKey("gold", 5);
    if (store.getIntegerForKey("gold") != 5) std::abort();
    store.flush();
    engine::KeyValueStore::purgeShared();

    // Set aside means kept byte for byte.
    for (auto& e : fs::directory_iterator(g_dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("cairnfolds.db.corrupt-", 0) != 0 || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (kept != bytes) std::abort();
    }
    // libFuzzer may end the run without exit handlers: leave nothing behind but the folder.
    for (auto& e : fs::directory_iterator(g_dir)) fs::remove_all(e.path());
    return 0;
}
