/*
 * Keeps one job in memory, shows it on two tabs (the walk through its steps and a form) and writes
 * it to disk. What the user changes goes into job_, and the show methods bring job_ back into the
 * controls with their signals blocked. A job begun here has no file until its first capture names
 * one in path_; after that, captures and typed texts rewrite it. place_ counts the steps from 0,
 * and the place after the last step shows the results.
 */
#include "balance/view/job_panel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "balance/model/job_file.h"
#include "balance/view/balance_settings.h"
#include "balance/view/job_file_problem.h"
#include "balance/view/report.h"
#include "common/io_error.h"
#include "common/text_pattern.h"

namespace {

// Windows' print dialog is the system's own, which Qt opens only for an installed printer (with
// none it returns at once); Qt's own dialog elsewhere also prints into a PDF file.
#ifdef Q_OS_WIN
constexpr bool PrintDialogNeedsAPrinter = true;
#else
constexpr bool PrintDialogNeedsAPrinter = false;
#endif

// A default-constructed Words holds the source texts. Each serves as its own translation key and
// is then overwritten in place through the pointers that eachText gives.
template <typename Words>
Words translatedJobWords() {
    Words words;
    for (std::string* word : eachText(words)) {
        *word = QCoreApplication::translate("BalanceJob", word->c_str()).toStdString();
    }
    return words;
}

// The least value, off, stands for "no condition" and is drawn as the special text. It must
// therefore lie outside the values a condition may take; showCondition and conditionOf rely on it.
QDoubleSpinBox* conditionBox(double off, double most, double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(off, most);
    box->setDecimals(0);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSpecialValueText(JobPanel::tr("nezadáno"));
    box->setKeyboardTracking(false);  // a typed value counts once it is entered
    return box;
}

// A condition's box shows it, or "nezadáno" at its least value.
void showCondition(QDoubleSpinBox* box, const std::optional<double>& condition) {
    // Unblocked, the first box set would call chooseConditions, which reads all three boxes and
    // would put the old values of the other two into the job.
    QSignalBlocker block(box);
    box->setValue(condition.value_or(box->minimum()));
}

// The inverse of showCondition: an idle box at 0 gives no condition, one at 50 gives 50.
std::optional<double> conditionOf(const QDoubleSpinBox* box) {
    return box->value() > box->minimum() ? std::optional<double>(box->value()) : std::nullopt;
}

QLineEdit* textField(const QString& name) {
    auto* field = new QLineEdit;
    field->setAccessibleName(name);
    return field;
}

void setQuiet(QLabel* label) {
    label->setForegroundRole(QPalette::PlaceholderText);
}

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// Goes through wide characters, so that on Windows accented letters in a path do not depend on the
// code page.
std::filesystem::path pathOf(const QString& path) {
    return std::filesystem::path(path.toStdWString());
}

// The file of a job begun at the time, beside every other job's.
std::filesystem::path freshJobPath(const std::string& time) {
    // Counts up to the first free name: with copies 1 and 2 on disk it gives the name of copy 3.
    // The name is not reserved until the job is written.
    int copy = 1;
    while (std::filesystem::exists(jobFileName(time, copy))) {
        ++copy;
    }
    return jobFileName(time, copy);
}

}  // namespace

JobPanel::JobPanel(QWidget* parent)
    : QWidget(parent),
      conditionWords_(translatedJobWords<ConditionWords>()),
      words_(translatedJobWords<JobWords>()) {
    const JobSettings choices = loadJobChoices();
    // The tolerance, the unit and the damping are not taken from here: they follow the view
    // through setViewSettings.
    job_.settings.cylinders = choices.cylinders;
    job_.settings.method = choices.method;
    job_.settings.conditions = choices.conditions;
    tabs = new QTabWidget(this);
    tabs->addTab(createWalk(), tr("Odečty"));
    auto* form = new QScrollArea;  // the job's fields scroll where the view is low
    form->setWidget(createJobForm());
    form->setWidgetResizable(true);
    form->setFrameShape(QFrame::NoFrame);
    tabs->addTab(form, tr("Zakázka"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    workshop->setText(loadWorkshopName());
    showChoices();
    showJob();
    // Connected last: the workshop's name is set above without a signal block, and an earlier
    // connection would store it again as if it had been typed.
    connectControls();
}

// The widgets are made without a parent: the layout gives them to walk, and addTab gives walk to
// the tabs, which then own it.
QWidget* JobPanel::createWalk() {
    auto* walk = new QWidget;
    stepNumber = new QLabel;
    hoses = new QLabel;
    QFont large = hoses->font();
    // One and a half times the usual text height, but at least 16 pixels: a height of 14 gives 21,
    // a height of 10 gives 15 and so 16.
    large.setPixelSize(std::max(16, QFontMetrics(large).height() * 3 / 2));
    large.setBold(true);
    hoses->setFont(large);
    results = new QLabel;
    warning = new QLabel;
    setQuiet(warning);  // a reminder, not an alarm
    warning->setAccessibleName(tr("podmínky"));
    captures = new QListWidget;
    captures->setAccessibleName(tr("odečty, nejnovější první"));
    // The list takes the focus by a click but not by the Tab key.
    captures->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(walk);
    layout->addWidget(stepNumber);
    layout->addWidget(hoses);
    layout->addWidget(results);
    layout->addWidget(warning);
    layout->addWidget(captures, 1);
    return walk;
}

QWidget* JobPanel::createJobForm() {
    auto* form = new QWidget;
    vehicle = textField(tr("vozidlo"));
    customer = textField(tr("zákazník"));
    mechanic = textField(tr("mechanik"));
    workshop = textField(tr("dílna"));
    cylinders = new QComboBox;
    // The count is stored as the item's data, so the choice is read and found by its value and not
    // by its row.
    for (int count = LeastCylinders; count <= MostCylinders; ++count) {
        cylinders->addItem(QString::number(count), count);
    }
    cylinders->setAccessibleName(tr("válců"));
    method = new QComboBox;
    method->addItem(tr("po dvojicích"), static_cast<int>(CylinderMethod::Pairs));
    method->addItem(tr("proti referenčnímu válci"), static_cast<int>(CylinderMethod::Reference));
    method->setAccessibleName(tr("postup"));
    idleFrom = conditionBox(0, MostIdleRpm, 50, QStringLiteral(" rpm"));
    idleFrom->setAccessibleName(tr("volnoběh od"));
    idleTo = conditionBox(0, MostIdleRpm, 50, QStringLiteral(" rpm"));
    idleTo->setAccessibleName(tr("volnoběh do"));
    // The range starts one degree below the least condition, so that this extra value can mean
    // "not set" and the least temperature itself can still be chosen.
    leastTemperature = conditionBox(LeastConditionTemperature - 1, MostConditionTemperature, 5,
                                    QStringLiteral(" °C"));
    leastTemperature->setAccessibleName(tr("teplota nejméně"));
    newButton = new QPushButton(tr("Nová zakázka"));
    openButton = new QPushButton(tr("Otevřít zakázku..."));
    reportButton = new QPushButton(tr("Protokol..."));
    printButton = new QPushButton(tr("Tisk..."));
    auto* fields = new QFormLayout;
    // The accessible name is also the row's caption, so a field needs its name before this loop.
    // The order here is the order on the form.
    for (QWidget* field : std::vector<QWidget*>{vehicle, customer, mechanic, workshop, cylinders,
                                                method, idleFrom, idleTo, leastTemperature}) {
        fields->addRow(field->accessibleName(), field);
    }
    auto* buttons = new QGridLayout;
    buttons->addWidget(newButton, 0, 0);
    buttons->addWidget(openButton, 0, 1);
    buttons->addWidget(reportButton, 1, 0);
    buttons->addWidget(printButton, 1, 1);
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return form;
}

void JobPanel::connectControls() {
    for (QLineEdit* field : {vehicle, customer, mechanic}) {
        connect(field, &QLineEdit::textChanged, this, &JobPanel::takeTexts);
    }
    // The workshop goes into the program's settings and not into job_, so a new or an opened job
    // leaves the field as it is.
    connect(workshop, &QLineEdit::textChanged, this, &saveWorkshopName);
    connect(cylinders, &QComboBox::currentIndexChanged, this, &JobPanel::chooseMethod);
    connect(method, &QComboBox::currentIndexChanged, this, &JobPanel::chooseMethod);
    for (QDoubleSpinBox* box : {idleFrom, idleTo, leastTemperature}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &JobPanel::chooseConditions);
    }
    connect(newButton, &QPushButton::clicked, this, &JobPanel::newJob);
    connect(openButton, &QPushButton::clicked, this, &JobPanel::askToOpen);
    connect(reportButton, &QPushButton::clicked, this, &JobPanel::askForReport);
    connect(printButton, &QPushButton::clicked, this, &JobPanel::askToPrint);
}

// The job takes over the view's tolerance, unit and damping, which its captures are then judged
// and stored with. The texts are built anew because results and captures are written in the view's
// unit, whatever unit an opened job was saved with.
void JobPanel::setViewSettings(const BalanceSettings& settings) {
    viewSettings_ = settings;
    job_.settings.tolerancePascals = settings.tolerancePascals;
    job_.settings.unit = settings.unit;
    job_.settings.dampingSeconds = settings.dampingSeconds;
    showJob();
}

// The controls show the job's choices; setting them does not count as a choice.
void JobPanel::showChoices() {
    const JobSettings& settings = job_.settings;
    {
        // Both lists are blocked before either is set: otherwise the first change would call
        // chooseMethod, which would write the method still shown from the previous job over this
        // one's.
        QSignalBlocker blockCylinders(cylinders), blockMethod(method);
        cylinders->setCurrentIndex(cylinders->findData(settings.cylinders));
        method->setCurrentIndex(method->findData(static_cast<int>(settings.method)));
    }
    // With the least count of cylinders the method cannot be changed, but the job keeps the one it
    // has.
    method->setEnabled(settings.cylinders > LeastCylinders);
    showCondition(idleFrom, settings.conditions.idleFromRpm);
    showCondition(idleTo, settings.conditions.idleToRpm);
    showCondition(leastTemperature, settings.conditions.leastTemperature);
    // Unblocked, setting the vehicle would call takeTexts, which would copy the previous job's
    // customer and mechanic into job_ and, after openJob, write them into the file just opened.
    QSignalBlocker blockVehicle(vehicle), blockCustomer(customer), blockMechanic(mechanic);
    vehicle->setText(qText(job_.vehicle));
    customer->setText(qText(job_.customer));
    mechanic->setText(qText(job_.mechanic));
}

void JobPanel::chooseMethod() {
    job_.settings.cylinders = cylinders->currentData().toInt();
    job_.settings.method = static_cast<CylinderMethod>(method->currentData().toInt());
    method->setEnabled(job_.settings.cylinders > LeastCylinders);
    const int steps =
        static_cast<int>(jobSteps(job_.settings.cylinders, job_.settings.method).size());
    // A shorter walk can leave the place beyond its end: place 5 with 3 steps becomes 3, the place
    // of the results.
    place_ = std::min(place_, steps);
    saveJobChoices(job_.settings);
    showJob();
}

// An idle band's end passed by the other moves it along: a band is never reversed.
void JobPanel::chooseConditions() {
    JobConditions& conditions = job_.settings.conditions;
    conditions.idleFromRpm = conditionOf(idleFrom);
    conditions.idleToRpm = conditionOf(idleTo);
    conditions.leastTemperature = conditionOf(leastTemperature);
    // A band with one end not set stays open on that side and has nothing to put in order.
    if (conditions.idleFromRpm && conditions.idleToRpm &&
        *conditions.idleFromRpm > *conditions.idleToRpm) {
        // The end just changed wins. From a band of 900 to 1000, setting the upper end to 800
        // gives 800 to 800, and setting the lower end to 1200 gives 1200 to 1200.
        if (sender() == idleTo) {
            conditions.idleFromRpm = conditions.idleToRpm;
        } else {
            conditions.idleToRpm = conditions.idleFromRpm;
        }
        showCondition(idleFrom, conditions.idleFromRpm);
        showCondition(idleTo, conditions.idleToRpm);
    }
    saveJobChoices(job_.settings);
}

// Reads the three fields whichever of them changed. Before the first capture the texts stay in
// memory and reach the disk with that capture.
void JobPanel::takeTexts() {
    job_.vehicle = vehicle->text().toStdString();
    job_.customer = customer->text().toStdString();
    job_.mechanic = mechanic->text().toStdString();
    if (path_) {
        writeJob();  // a job on disk holds what is typed at once: a crash loses nothing
    }
}

// Without a reading the warning is cleared, so an old one does not stay on view. The label is
// touched only when its text differs.
void JobPanel::showReading(const BalanceFrame& frame, double temperature) {
    QString text;
    if (frame.hasReading()) {
        text = qText(
            conditionsWarning(job_.settings.conditions, frame.rpm, temperature, conditionWords_));
    }
    if (warning->text() != text) {
        warning->setText(text);
    }
}

void JobPanel::capture(const BalanceFrame& frame, double temperature) {
    const int steps =
        static_cast<int>(jobSteps(job_.settings.cylinders, job_.settings.method).size());
    CaptureMoment moment;
    // A capture can also be made at the results, where place_ equals the number of steps;
    // stepOfPlace turns the place into a step.
    moment.step = stepOfPlace(place_, steps);
    moment.time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    moment.temperature = temperature;
    // The source of the record's time is optional: with none set, the capture carries no record
    // time.
    moment.recordTime = recordTime_ ? recordTime_() : std::nullopt;
    job_.captures.push_back(captureOf(frame, moment, job_.settings.conditions));
    // The first capture's time names the file, and later captures keep to it. The path stays set
    // even if the write fails, so the next capture or typed text tries the same file again.
    if (!path_) {
        path_ = freshJobPath(moment.time);
    }
    writeJob();
    showJob();
}

void JobPanel::nextStep() {
    place_ = nextPlace(
        place_, static_cast<int>(jobSteps(job_.settings.cylinders, job_.settings.method).size()));
    // Moving through the walk changes no capture, so the list is left alone.
    showPlace();
}

void JobPanel::previousStep() {
    place_ = previousPlace(place_);
    showPlace();
}

void JobPanel::showJob() {
    showPlace();
    showCaptures();
}

// Two cylinders have one step and no results beside the view's own digits: only the captures.
void JobPanel::showPlace() {
    const std::vector<JobStep> steps = jobSteps(job_.settings.cylinders, job_.settings.method);
    const int count = static_cast<int>(steps.size());
    const bool walked = count > 1;
    // With 3 steps, places 0 to 2 read as steps 1 to 3 of 3, and place 3 shows the results.
    const bool atResults = place_ >= count;
    stepNumber->setVisible(walked);
    hoses->setVisible(walked && !atResults);
    results->setVisible(walked && atResults);
    stepNumber->setText(atResults ? qText(words_.results)
                                  : qText(fillIn(words_.stepOf, {std::to_string(place_ + 1),
                                                                 std::to_string(count)})));
    // The text is set even while the label is hidden at the results. There place_ is past the last
    // step, so it must go through stepOfPlace before it indexes steps.
    hoses->setText(qText(hosesText(steps[stepOfPlace(place_, count)], words_)));
    QStringList lines;
    for (const std::string& line : resultLines(job_, viewSettings_.unit, words_)) {
        lines << qText(line);
    }
    results->setText(lines.join(QLatin1Char('\n')));
}

void JobPanel::showCaptures() {
    captures->clear();
    // Runs from the newest capture to the oldest. The index is unsigned, so it is compared before
    // it is lowered: 3 captures give 2, 1, 0, and an empty job gives none.
    for (std::size_t i = job_.captures.size(); i-- > 0;) {
        captures->addItem(qText(captureLine(job_, i, viewSettings_.unit, words_)));
    }
}

// A job that cannot be written is said so; its captures stay in the view for the next write.
void JobPanel::writeJob() {
    // path_ must be set before the call, as it is dereferenced here: capture names the file first,
    // and takeTexts checks for one.
    try {
        writeJobFile(*path_, job_);
    } catch (const IoError& error) {
        QMessageBox::warning(
            this, tr("Zakázka"),
            tr("Zakázku %1 nelze zapsat: %2")
                .arg(QDir::toNativeSeparators(QString::fromStdWString(path_->wstring())),
                     QString::fromLocal8Bit(error.what())));
    }
}

// The present job, its path and its place are replaced only after the file has been read whole; a
// failed read is reported and leaves them as they were. Later captures go into the opened file.
bool JobPanel::openJob(const QString& path) {
    QString problem;
    std::optional<Job> opened = readJobOrProblem(pathOf(path), problem);
    if (!opened) {
        QMessageBox::warning(
            this, tr("Otevřít zakázku"),
            tr("Zakázku %1 nelze otevřít: %2").arg(QDir::toNativeSeparators(path), problem));
        return false;
    }
    job_ = *opened;
    path_ = pathOf(path);
    // The walk resumes at the step of the last capture, or at the first step when there are none.
    place_ = job_.captures.empty() ? 0 : job_.captures.back().step;
    showChoices();
    // The opened job's cylinders, method and conditions become the stored choices, which the next
    // panel starts with.
    saveJobChoices(job_.settings);
    showJob();
    return true;
}

// The old job is on disk already: a new one begins with the choices as they are, under a name of
// its own from its first capture.
void JobPanel::newJob() {
    Job fresh;
    fresh.settings = job_.settings;
    job_ = fresh;
    // With the old path kept, the next capture or typed text would write the new job over the old
    // one's file.
    path_.reset();
    place_ = 0;
    showChoices();
    showJob();
}

void JobPanel::askToOpen() {
    QString path = QFileDialog::getOpenFileName(this, tr("Otevřít zakázku"), QString(),
                                                tr("Zakázky (*.json)"));
    // A cancelled dialog gives an empty path. The result of openJob is not needed, as it has told
    // the user of a failure itself.
    if (!path.isEmpty()) {
        openJob(path);
    }
}

void JobPanel::askForReport() {
    // The report is offered under the job file's name with its ending changed to .pdf, or as
    // zakazka.pdf while the job has no file.
    QString suggested =
        path_ ? QString::fromStdWString(path_->stem().wstring()) : QStringLiteral("zakazka");
    QString path =
        QFileDialog::getSaveFileName(this, tr("Protokol"), suggested + ".pdf", tr("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    if (std::optional<QString> problem = writeReportPdf(job_, path)) {
        QMessageBox::warning(
            this, tr("Protokol"),
            tr("Protokol %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), *problem));
    }
}

void JobPanel::askToPrint() {
    QPrinter printer(QPrinter::HighResolution);
    // Qt falls back from the native format to PDF when it finds no printer, so the format tells
    // whether the system's dialog could open. The message stands in for a dialog that would close
    // unseen.
    if (PrintDialogNeedsAPrinter && printer.outputFormat() != QPrinter::NativeFormat) {
        QMessageBox::information(this, tr("Tisk"),
                                 tr("Není nainstalována žádná tiskárna. Protokol lze uložit "
                                    "jako PDF tlačítkem Protokol..."));
        return;
    }
    QPrintDialog dialog(&printer, this);
    // The dialog puts the chosen printer and its options into printer, which the report is then
    // drawn on; cancelling prints nothing.
    if (dialog.exec() == QDialog::Accepted) {
        printReport(job_, printer);
    }
}
