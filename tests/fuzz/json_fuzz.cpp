// The tolerant readers of server JSON under any document: they never throw
// and never change the document they read, whatever its shape.
#include "core/Lib.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every reader on one value, with keys and numbers taken from the document.
void readAll(const Json::Value& value, const std::vector<std::string>& keys, int depth) {
    Lib::jsonInt(value);
    Lib::jsonText(value);
    Lib::jsonSize(value);
    // The indexes reach past both ends: -1 and the size are out of range for an array, and a
    // number in the document serves as its own index, so 7 asks for element 7 of a non-array.
    for (int index : {-1, 0, 1, Lib::jsonSize(value), Lib::jsonInt(value)})
        Lib::jsonElement(value, index);
    for (const std::string& key : keys) {
        Lib::jsonMember(value, key);
        Lib::jsonInt(value, key);
        Lib::jsonText(value, key);
        // The number looked up is the one this value holds under the same key, so {"id":5} is
        // searched for "id" with 5.
        Lib::findJsonValue(value, key, Lib::jsonInt(value, key));
        Lib::findJsonValue(value, key, 0);
    }
    // Checked after the readers, so a value at depth 0 is still read but its children are not.
    if (depth == 0) return;
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames())
            readAll(Lib::jsonMember(value, name), keys, depth - 1);
    } else if (value.isArray()) {
        for (int i = 0; i < Lib::jsonSize(value) && i < 64; ++i)
            readAll(Lib::jsonElement(value, i), keys, depth - 1);
    }
}

// Names are added parent first, duplicates included. The cap of 16 counts the caller's three
// starting keys, leaving room for 13.
void collectKeys(const Json::Value& value, std::vector<std::string>& keys, int depth) {
    if (keys.size() >= 16 || depth == 0) return;
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) {
            // Checked again because the recursion below may have filled the list.
            if (keys.size() >= 16) return;
            keys.push_back(name);
            collectKeys(value[name], keys, depth - 1);
        }
    } else if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size() && i < 16; ++i)
            collectKeys(value[i], keys, depth - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    Json::Value document;
    if (!Lib::jsonParse(std::string(text, size), document)) return 0;

    std::vector<std::string> keys = {"", "id", "gold"};
    collectKeys(document, keys, 4);
    // A deep copy, so a member inserted by a lookup would show in the comparison. Nothing catches
    // exceptions, so a throwing reader ends the run.
    const Json::Value before = document;
    const Json::Value& readOnly = document;
    readAll(readOnly, keys, 6);
    if (!(document == before)) std::abort();
    return 0;
}
