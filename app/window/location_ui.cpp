// The handlers that tie the drive, directory and file lists together, and the record path.
#include "app/window/TForm1.h"
#include "app/window/message_log.h"
#include "app/window/record_path_ui.h"
#include "recording/drive_list.h"
#include "recording/path_rule.h"

// Bytes in the encoding the host's narrow file calls take: the local code page on Windows, UTF-8
// elsewhere. pathText must mirror this choice, or names with accents would not survive the round
// trip.
std::string pathBytes(const QString& path) {
    if constexpr (HostPathConvention == PathConvention::Windows) {
        return path.toLocal8Bit().toStdString();
    }
    return path.toUtf8().toStdString();
}

QString pathText(const std::string& bytes) {
    if constexpr (HostPathConvention == PathConvention::Windows) {
        return QString::fromLocal8Bit(bytes);
    }
    return QString::fromUtf8(bytes);
}

QString currentRecordPath() {
    return pathText(recordPath(pathBytes(Form1->Ed_jmeno_souboru->text()),
                               pathBytes(Form1->FileListBox1->directory()), HostPathConvention));
}

// A successful setDrive raises the directory list's changed(); a failed one leaves that list and
// the working directory as they were.
void TForm1::DriveComboBox1Change() {
    QString drive = DriveComboBox1->drive();
    if (!DirectoryListBox1->setDrive(drive)) {
        AppendLog("nelze cist z disku " + driveInMessage(drive.toStdString(), HostPathConvention));
    }
}

// The file list refills with its signals blocked, so the name field keeps its text.
void TForm1::DirectoryListBox1Change() {
    FileListBox1->setDirectory(DirectoryListBox1->directory());
}

// fileName() is a full path, or empty with nothing selected, which clears the field.
void TForm1::FileListBox1Click() {
    Ed_jmeno_souboru->setText(FileListBox1->fileName());
}
