// UserRecord: the one gateway to the player's saved values. Wraps the engine's key-value
// store with typed saves and loads, integer arrays kept as Base64 text, and the first-start
// mark. Saves are written at once but made durable only by over().
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Array;
}

class UserRecord {
public:
    // Created on first use; creation records the first start.
    static UserRecord* shared();
    static void purge();

    virtual ~UserRecord() = default;
    // Marks "FirstPlay" false (and flushes) when this is the first start on this device.
    virtual void init();

    // The loads give the default for an absent key and return true; a stored text that is not
    // a value of the kind (a whole number as saveInt writes it, a truth value) also gives the
    // default but returns false, so that the caller can say so and leave the stored text
    // alone. A whole number beyond int is brought to the nearest int.
    void saveInt(const std::string& key, int value);
    bool loadInt(const std::string& key, int& value, int defaultValue = 0);
    // Whole numbers beyond int (a time stamp in seconds), kept as decimal text like saveInt's.
    void saveInt64(const std::string& key, int64_t value);
    bool loadInt64(const std::string& key, int64_t& value, int64_t defaultValue = 0);
    void saveBool(const std::string& key, bool value);
    bool loadBool(const std::string& key, bool& value, bool defaultValue = false);

    // array holds engine::Integer objects; anything else in it is skipped.
    void saveIntegerArray(const std::string& key, engine::Array* array);
    // Empties array, then appends the saved integers in order (none when the key is absent).
    // Returns false when the stored text is not Base64 of an array text (array is then what
    // the reading rule keeps of it).
    bool loadIntegerArray(const std::string& key, engine::Array* array);

    // Flushes the store to storage.
    void over();

    // Saves made while a Batch lives land together: a program stopped in the middle keeps all
    // of them or none. Batches nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The text form an integer array is saved in before encoding: "4,0,7," (every item closed
    // by a comma) or "null" for none; and its reading, which keeps only closed items.
    static std::string integerArrayText(engine::Array* array);
    static void parseIntegerArrayText(const std::string& text, engine::Array* array);

protected:
    UserRecord() = default;

private:
    static UserRecord* m_pSingle;
};
