// JSON documents written in tests as text. Header-only: only the game's
// tests, which link JsonCpp through the game library, include it.
#pragma once

#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

inline Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

} // namespace testsupport
