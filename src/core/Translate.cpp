#include "Translate.h"

#include <atomic>

namespace {

std::atomic<TranslateFunction> g_translate{nullptr};

}  // namespace

void SetTranslateFunction(TranslateFunction function) {
    g_translate.store(function);
}

std::string Tr(const char* context, const char* source) {
    TranslateFunction function = g_translate.load();
    return function ? function(context, source) : std::string(source);
}

std::string FillArgs(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (text[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<size_t>(next - '1') < values.size()) {
            out += *(values.begin() + (next - '1'));
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
