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
