#pragma once
// The view's texts as Qt strings: those of the Qt-free view logic, in UTF-8, and translated.
#include <QCoreApplication>
#include <QString>
#include <string_view>

inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text of the Qt-free view logic (balance/model/balance_text.h) in the language set.
inline QString viewText(const char* text) {
    return QCoreApplication::translate("BalanceView", text);
}
