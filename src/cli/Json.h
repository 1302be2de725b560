// A small JSON writer for the command line's --json output.
#pragma once

#include <string>
#include <string_view>

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The key of the next value inside an object.
    JsonWriter& Key(std::string_view key);
    JsonWriter& Value(std::string_view text);
    JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    JsonWriter& Value(long long number);
    JsonWriter& Value(int number) { return Value(static_cast<long long>(number)); }
    JsonWriter& Value(unsigned number) { return Value(static_cast<long long>(number)); }
    JsonWriter& Value(bool flag);
    JsonWriter& Null();

    const std::string& Text() const { return text_; }

private:
    void Separate();
    std::string text_;
    bool needComma_ = false;
};

// Quotes and escapes `text` as a JSON string (UTF-8 kept, control characters escaped).
std::string JsonQuote(std::string_view text);
