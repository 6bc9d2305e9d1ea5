/*
 * Holds one translator and one flag for the whole program, which setLanguage() switches together.
 * translated() asks the translator directly and so works before the application exists, while Qt's
 * own lookups find it only once it is installed there.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include "app/core/language.h"
#include "common/translated_texts.h"

namespace {

const char* const TranslationsDirectory = ":/translations";

QTranslator& programTranslator() {
    static QTranslator translator;
    return translator;
}

bool Translating = false;

QString translationFile(const QString& language) {
    return QStringLiteral("%1/quovera_%2.qm").arg(TranslationsDirectory, language);
}

}  // namespace

std::vector<std::string> systemUiLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    return languages;
}

std::vector<std::string> programLanguages() {
    std::vector<std::string> languages{SourceLanguage};
    const QStringList files =
        QDir(TranslationsDirectory).entryList({QStringLiteral("quovera_*.qm")}, QDir::Files);
    for (const QString& file : files) {
        // The name without "quovera_" (8 characters) and ".qm" (3): "quovera_en.qm" has 13
        // characters, so 2 are taken from position 8, "en".
        languages.push_back(file.sliced(8, file.size() - 11).toStdString());
    }
    return languages;
}

void setLanguage(const std::string& language) {
    QTranslator& translator = programTranslator();
    const bool applicationExists = QCoreApplication::instance() != nullptr;
    if (applicationExists) {
        // Removed before anything changes, so that the translator is not installed twice and the
        // source language is left without it.
        QCoreApplication::removeTranslator(&translator);
    }
    Translating = language != SourceLanguage;
    if (!Translating) {
        return;
    }
    const QString file = translationFile(QString::fromStdString(language));
    // Setting the same language again, as after the application is created, finds the file already
    // loaded and only installs the translator. A file that cannot be loaded ends the program.
    if (translator.filePath() != file && !translator.load(file)) {
        qFatal("the built-in translation %s is missing", qPrintable(file));
    }
    if (applicationExists) {
        QCoreApplication::installTranslator(&translator);
    }
}

QString translated(const char* context, std::string_view text) {
    // A string_view need not end in a null character, which translate() relies on, hence the copy.
    const std::string source(text);
    if (Translating) {
        QString translation = programTranslator().translate(context, source.c_str());
        if (!translation.isEmpty()) {
            return translation;
        }
    }
    return QString::fromStdString(source);
}

CommandLineTexts commandLineTexts() {
    return translatedTexts(czechCommandLineTexts(), [](const std::string& text) {
        return translated("CommandLine", text).toStdString();
    });
}
