// The program's texts are written in Chinese where they are used and translated through Qt's
// message catalogues (.ts sources, .qm files). Code without Qt asks for a text with
// Tr("Context", "中文"); lupdate finds these calls because the build runs it with
// `-tr-function-alias translate+=Tr`. A front-end installs the translating function when it
// starts; until then, and for a text the catalogue lacks, Tr gives the source text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text in a static table for the catalogue without translating it; the code that shows
// the text passes it through Tr with the same context.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x  // as Qt defines it, so that both may be seen
#endif

using TranslateFunction = std::string (*)(const char* context, const char* source);

// Installs `function` for every later Tr call of the process (null goes back to the source texts).
void SetTranslateFunction(TranslateFunction function);

// The text `source` of `context` in the language of the run, as UTF-8.
std::string Tr(const char* context, const char* source);

// `text` with "%1" .. "%9" replaced by the values in order (as QString::arg does), so that a
// translation may put them where its language wants them. "%%" is a "%"; other "%" stay.
std::string FillArgs(std::string_view text, std::initializer_list<std::string_view> values);
