#pragma once
// Marks a text of the Qt-free code for translation: the code gets the text as written (Czech),
// and lupdate collects it as it collects Qt's QT_TRANSLATE_NOOP, in the context named
// (scripts/update-translations tells lupdate this name).
#define QUOVERA_TRANSLATABLE(context, text) text
