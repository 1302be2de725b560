#include "Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>
#include <vector>

#include "Paths.h"
#include "Translate.h"

namespace {

std::vector<std::unique_ptr<QTranslator>>& Translators() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// Works without a QCoreApplication, so that the command-line program needs none.
std::string TranslateThroughCatalogue(const char* context, const char* source) {
    for (const auto& translator : Translators()) {
        const QString text = translator->translate(context, source);
        if (!text.isEmpty())
            return text.toStdString();
    }
    return source;
}

}  // namespace

std::string CatalogueDirectory() {
    return FindResource("translations");
}

bool InstallCatalogue(TextLanguage language, const std::string& directory) {
    RemoveCatalogue();
    if (language != TextLanguage::kEnglish)
        return true;
    const QDir dir(QString::fromStdString(directory));
    for (const QString& name : dir.entryList({QStringLiteral("*_en.qm")}, QDir::Files)) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(dir.filePath(name)))
            Translators().push_back(std::move(translator));
    }
    if (Translators().empty())
        return false;
    SetTranslateFunction(TranslateThroughCatalogue);
    SetRunLanguage(TextLanguage::kEnglish);
    return true;
}

void InstallCatalogueInto(QCoreApplication& app) {
    for (const auto& translator : Translators())
        app.installTranslator(translator.get());
}

void RemoveCatalogue() {
    SetTranslateFunction(nullptr);
    SetRunLanguage(TextLanguage::kChinese);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        for (const auto& translator : Translators())
            app->removeTranslator(translator.get());
    }
    Translators().clear();
}
