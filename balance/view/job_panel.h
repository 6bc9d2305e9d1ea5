#pragma once
// The balancing job in the view: the current step and its hoses, large; the cylinders' results
// after the last step; the warning when the reading is outside the conditions; the captures,
// newest first; the job's texts, cylinders, method and conditions; and its file and report.
// Each capture is written to the job file in the working directory at once.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "balance/model/balance_model.h"
#include "balance/model/job.h"
#include "balance/model/job_text.h"

class JobPanel : public QWidget {
    Q_OBJECT

public:
    // The record's time (#cas[ms]) while a recording runs, else nothing.
    using RecordTime = std::function<std::optional<uint32_t>()>;

    explicit JobPanel(QWidget* parent);

    void setRecordTime(RecordTime recordTime) { recordTime_ = std::move(recordTime); }
    // The view's settings the job is measured with (tolerance, unit, damping).
    void setViewSettings(const BalanceSettings& settings);
    // What the view shows now: the warning follows it.
    void showReading(const BalanceFrame& frame, double temperature);
    // Captures the frame shown, at the current step, and writes the job file.
    void capture(const BalanceFrame& frame, double temperature);
    void nextStep();
    void previousStep();
    // Reads the job file; a file that is not a job is refused in a message box naming it and
    // what is wrong, and nothing changes. True when it was opened.
    bool openJob(const QString& path);
    void newJob();

    const Job& job() const { return job_; }
    // Where the job is written: none before its first capture.
    const std::optional<std::filesystem::path>& jobPath() const { return path_; }
    // The step (0 to steps - 1), or the steps' count while the results are shown.
    int place() const { return place_; }

    QTabWidget* tabs;
    QLabel* stepNumber;
    QLabel* hoses;
    QLabel* results;
    QLabel* warning;
    QListWidget* captures;
    QLineEdit* vehicle;
    QLineEdit* customer;
    QLineEdit* mechanic;
    QLineEdit* workshop;
    QComboBox* cylinders;
    QComboBox* method;
    QDoubleSpinBox* idleFrom;
    QDoubleSpinBox* idleTo;
    QDoubleSpinBox* leastTemperature;
    QPushButton* newButton;
    QPushButton* openButton;
    QPushButton* reportButton;
    QPushButton* printButton;

private:
    QWidget* createWalk();
    QWidget* createJobForm();
    void connectControls();
    void showChoices();
    void chooseMethod();
    void chooseConditions();
    void takeTexts();
    void showJob();
    void showPlace();
    void showCaptures();
    void writeJob();
    void askToOpen();
    void askForReport();
    void askToPrint();

    Job job_;
    int place_ = 0;
    std::optional<std::filesystem::path> path_;
    BalanceSettings viewSettings_;
    RecordTime recordTime_;
    ConditionWords conditionWords_;
    JobWords words_;
};
