// The plot button: writes the plot script for the record file and starts gnuplot on it.
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "app/core/settings.h"
#include "app/translation.h"
#include "app/window/TForm1.h"
#include "app/window/message_log.h"
#include "app/window/record_path_ui.h"
#include "common/io_error.h"
#include "common/translated_texts.h"
#include "plot/gnuplot_launch.h"
#include "plot/plot_script.h"

namespace {

// Creates the script anew; a script that could not be written whole is removed.
void writePlotScript(const std::string& bytes) {
    std::FILE* file = std::fopen(PlotScriptName, "wb");
    if (file == nullptr) {
        throw IoError(errno);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(PlotScriptName);
        throw IoError(error);
    }
}

// The plot's texts in the language set.
PlotTexts plotTexts() {
    return translatedTexts(czechPlotTexts(), [](const std::string& text) {
        return translated("Plot", text).toStdString();
    });
}

// The layout is the item whose text the selector shows, -1 for a text of the user's own.
int layoutIndex(const QComboBox* selector) {
    return selector->findText(selector->currentText());
}

}  // namespace

void TForm1::Tl_zobrazitClick() {
    QString path = currentRecordPath();
    if (!QFileInfo(path).isFile()) {
        AppendLog("soubor nenalezen");
        return;
    }
    std::optional<std::string> script =
        plotScript(pathBytes(path), layoutIndex(ComboBox1), HostPathConvention, plotTexts());
    if (!script) {
        AppendLog("chyba - jmeno souboru obsahuje znaky, ktere GNU plot neprijme");
        return;
    }
    writePlotScript(*script);
    FileListBox1->refresh();
    std::optional<int> error =
        startGnuplot(reinterpret_cast<void*>(winId()), GnuplotPath,
                     pathBytes(QDir::toNativeSeparators(QDir::currentPath())));
    if (error) {
        AppendLog("chyba - nelze spustit GNU plot");
        AppendLog("   ShellExecute error cislo " + std::to_string(*error));
        AppendLog("   cesta ke GNU plot: " + pathText(GnuplotPath) +
                  " - lze ji zmenit na 2. radku QVconfig.txt");
    }
}
