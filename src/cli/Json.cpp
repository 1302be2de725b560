/*
 * Builds JSON text by appending to one string, with commas placed by a single flag. A finished
 * value or closed container sets the flag, and the next key, value or opening bracket turns it
 * into a comma and clears it. Nesting is not checked, so callers must pair the begin and end calls
 * and follow each key with one value.
 */
#include "Json.h"

#include <cstdio>

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    // The unsigned type keeps UTF-8 bytes of 0x80 and above from comparing as negative and being
    // escaped as control characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::Separate() {
    if (needComma_)
        text_ += ", ";
    needComma_ = false;
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    text_ += "{";
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // No Separate() here, so nothing trails the last member. Setting the flag even for an empty
    // object gives the next sibling its comma.
    text_ += "}";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    text_ += "[";
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text_ += "]";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    Separate();
    // Leaves the flag cleared, so the value follows the colon directly: {"a": 1, "b": 2} gets its
    // one comma from the second key.
    text_ += JsonQuote(key) + ": ";
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view text) {
    Separate();
    text_ += JsonQuote(text);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(long long number) {
    Separate();
    text_ += std::to_string(number);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
    Separate();
    text_ += flag ? "true" : "false";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    text_ += "null";
    needComma_ = true;
    return *this;
}
