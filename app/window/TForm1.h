#pragma once
// The program's one window: six read-outs, the message log, the instrument group, the recording
// group and two confirmation panels. Controls sit at fixed pixel positions.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/window/location_lists.h"
#include "app/window/readout_widget.h"

class QCloseEvent;
class QShowEvent;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Creates the controls, then runs FormCreate.
    TForm1();
    // Stops the receive worker, closes the port and a recording still running.
    ~TForm1() override;

    TReadout* St_tlak_l;
    QLabel* Label1;
    TReadout* St_tlak_r;
    TReadout* St_tlak_dif;
    QLabel* Label2;
    TReadout* St_otacky;
    QLabel* Label3;
    TReadout* St_teplota;
    QLabel* Label4;
    TReadout* St_napeti;
    QLabel* Label5;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    QLineEdit* Ed_jmeno_souboru;
    TDriveComboBox* DriveComboBox1;
    QPushButton* Tl_spustit_zaznam;
    QPushButton* Tl_zastavit_zaznam;
    QLineEdit* Ed_pozn;
    QLabel* Label6;
    QPushButton* Tl_zobrazit;
    QGroupBox* GroupBox2;
    QPushButton* Tl_hledat_port;
    QPushButton* Tl_kalibrace_nuly;
    QPushButton* Tl_reset;
    QLineEdit* Ed_pn;
    QPushButton* Tl_nastavit;
    QLabel* Label7;
    QPushButton* Tl_cist;
    QTimer* Timer1;
    QFrame* Panel1;
    QPushButton* Tl_ano;
    QPushButton* Tl_ne;
    QLabel* Label8;
    QComboBox* ComboBox1;
    QFrame* Panel2;
    QLabel* Label9;
    QPushButton* Tl_ano1;
    QPushButton* Tl_ne1;
    QLabel* Label10;
    QLabel* Label11;

    void FormCreate();
    // Writes the settings file; throws IoError when that fails.
    void FormClose();
    void Timer1Timer();
    void Tl_hledat_portClick();
    void Tl_kalibrace_nulyClick();
    void Tl_resetClick();
    void Tl_nastavitClick();
    void Tl_cistClick();
    void Tl_spustit_zaznamClick();
    void Tl_zastavit_zaznamClick();
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void FileListBox1Click();
    void Tl_anoClick();
    void Tl_neClick();
    void Tl_ano1Click();
    void Tl_ne1Click();
    void Tl_zobrazitClick();

    // Closes the window when nobody is there to answer (the session ends): a settings file that
    // cannot be written is reported on stderr and does not keep the window open.
    void closeUnattended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool unattended_ = false;
    bool closeRefused_ = false;  // a close was refused: the settings could not be written
    QString startFolderNotice_;  // the log line of a start folder left, empty when none
    QWidget* sheet_ = nullptr;   // the controls' parent, scrolled where the screen is too small

    void createControls();
    void createSheet(QSize layoutSize);
    void createReadouts();
    void createRecordingGroup();
    void createInstrumentGroup();
    void createPanels();
    void setTabOrder();
    void wireEvents();
    template <typename Sender, typename Signal>
    void wire(Sender* sender, Signal signal, void (TForm1::*handler)());
};

// The one main window; set before its FormCreate runs.
extern TForm1* Form1;
