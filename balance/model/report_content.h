#pragma once
// What the job's report says, as texts in tables, and the points of its graph: the page's
// content without its layout (balance/view/report.* draws it).
#include <string>
#include <vector>

#include "common/translatable.h"

#include "balance/model/job.h"

// The report's words; Czech as written, or their translations (context "BalanceReport").
struct ReportWords {
    std::string title = QUOVERA_TRANSLATABLE("BalanceReport", "Protokol o vyvážení motoru");
    std::string date = QUOVERA_TRANSLATABLE("BalanceReport", "datum");
    std::string vehicle = QUOVERA_TRANSLATABLE("BalanceReport", "vozidlo");
    std::string customer = QUOVERA_TRANSLATABLE("BalanceReport", "zákazník");
    std::string mechanic = QUOVERA_TRANSLATABLE("BalanceReport", "mechanik");
    std::string notGiven = QUOVERA_TRANSLATABLE("BalanceReport", "neuvedeno");
    std::string settings = QUOVERA_TRANSLATABLE(
        "BalanceReport", "tolerance ±%1   jednotka %2   tlumení %3 s   válců %4, %5");
    std::string inPairs = QUOVERA_TRANSLATABLE("BalanceReport", "po dvojicích");
    std::string againstReference =
        QUOVERA_TRANSLATABLE("BalanceReport", "proti referenčnímu válci 1");
    std::string conditions = QUOVERA_TRANSLATABLE("BalanceReport", "podmínky: %1");
    std::string noConditions = QUOVERA_TRANSLATABLE("BalanceReport", "žádné");
    std::string idleBand = QUOVERA_TRANSLATABLE("BalanceReport", "volnoběh %1-%2 rpm");
    std::string idleFrom = QUOVERA_TRANSLATABLE("BalanceReport", "otáčky nejméně %1 rpm");
    std::string idleTo = QUOVERA_TRANSLATABLE("BalanceReport", "otáčky nejvýše %1 rpm");
    std::string warm = QUOVERA_TRANSLATABLE("BalanceReport", "teplota nejméně %1 °C");
    std::string steps = QUOVERA_TRANSLATABLE("BalanceReport", "Kroky");
    std::string step = QUOVERA_TRANSLATABLE("BalanceReport", "krok");
    std::string hoses = QUOVERA_TRANSLATABLE("BalanceReport", "hadice");
    std::string hosesOn = QUOVERA_TRANSLATABLE("BalanceReport", "L = válec %1   P = válec %2");
    std::string before = QUOVERA_TRANSLATABLE("BalanceReport", "před");
    std::string after = QUOVERA_TRANSLATABLE("BalanceReport", "po");
    std::string within = QUOVERA_TRANSLATABLE("BalanceReport", "v toleranci ±%1");
    std::string out = QUOVERA_TRANSLATABLE("BalanceReport", "mimo toleranci ±%1");
    std::string noValue = "-";
    std::string results = QUOVERA_TRANSLATABLE("BalanceReport", "Válce proti referenčnímu válci 1");
    std::string cylinder = QUOVERA_TRANSLATABLE("BalanceReport", "válec");
    std::string cylinderNumber = QUOVERA_TRANSLATABLE("BalanceReport", "válec %1");
    std::string referenceMinusCylinder = QUOVERA_TRANSLATABLE("BalanceReport", "válec 1 - válec");
    std::string state = QUOVERA_TRANSLATABLE("BalanceReport", "stav");
    std::string reference = QUOVERA_TRANSLATABLE("BalanceReport", "referenční");
    std::string missing = QUOVERA_TRANSLATABLE("BalanceReport", "chybí odečet");
    std::string captures = QUOVERA_TRANSLATABLE("BalanceReport", "Odečty před a po");
    std::string time = QUOVERA_TRANSLATABLE("BalanceReport", "čas");
    std::string left = QUOVERA_TRANSLATABLE("BalanceReport", "L");
    std::string right = QUOVERA_TRANSLATABLE("BalanceReport", "P");
    std::string difference = QUOVERA_TRANSLATABLE("BalanceReport", "L - P");
    std::string rpm = QUOVERA_TRANSLATABLE("BalanceReport", "otáčky");
    std::string temperature = QUOVERA_TRANSLATABLE("BalanceReport", "teplota");
    std::string note = QUOVERA_TRANSLATABLE("BalanceReport", "poznámka");
    std::string rpmBelow = QUOVERA_TRANSLATABLE("BalanceReport", "otáčky pod volnoběhem");
    std::string rpmAbove = QUOVERA_TRANSLATABLE("BalanceReport", "otáčky nad volnoběhem");
    std::string tooCold = QUOVERA_TRANSLATABLE("BalanceReport", "motor studený");
    std::string notSettled = QUOVERA_TRANSLATABLE("BalanceReport", "neustáleno");
    std::string summary = QUOVERA_TRANSLATABLE(
        "BalanceReport", "odečtů celkem %1, z nich mimo podmínky %2, neustálených %3");
    std::string noCaptures =
        QUOVERA_TRANSLATABLE("BalanceReport", "Zakázka nemá žádný odečet: není co vyhodnotit.");
    std::string graph = QUOVERA_TRANSLATABLE("BalanceReport", "Rozdíl L - P v odečtech zakázky");
    std::string captureAxis = QUOVERA_TRANSLATABLE("BalanceReport", "odečet");
    std::string differenceAxis = QUOVERA_TRANSLATABLE("BalanceReport", "L - P [%1]");
    std::string made = QUOVERA_TRANSLATABLE("BalanceReport", "vytvořeno %1 programem Quovera");
};
// Each of the words, to be changed in place (translated).
std::vector<std::string*> eachText(ReportWords& words);

// What the report is made with beside the job: the workshop's name (a setting, may be empty)
// and the local date and time it is made, "2027-01-04 10:15:30".
struct ReportDetails {
    std::string workshop;
    std::string madeAt;
};

struct ReportCell {
    std::string text;
    bool flagged = false;  // out of tolerance or of the conditions: the report marks it
    bool operator==(const ReportCell&) const = default;
};
using ReportRow = std::vector<ReportCell>;

struct ReportTable {
    std::string title;
    ReportRow header;
    std::vector<ReportRow> rows;
};

// A capture in the graph, numbered from 1 in the order taken; its difference in the job's unit.
struct ReportPoint {
    int number = 1;
    double difference = 0;
    bool withinTolerance = false;
    bool operator==(const ReportPoint&) const = default;
};

// Where a step's captures begin in the graph, and the step's name ("1-2").
struct ReportStepMark {
    int firstNumber = 1;
    std::string label;
    bool operator==(const ReportStepMark&) const = default;
};

struct ReportGraph {
    std::string title;
    std::string captureAxis;
    std::string differenceAxis;
    double tolerance = 0;  // in the job's unit
    std::vector<ReportPoint> points;
    std::vector<ReportStepMark> steps;
};

// A field of the header: its name and its text.
struct ReportField {
    std::string name;
    std::string text;
    bool operator==(const ReportField&) const = default;
};

struct ReportContent {
    std::string title;
    std::string workshop;
    std::vector<ReportField> fields;  // date, vehicle, customer, mechanic
    std::string settings;
    std::string conditions;
    ReportTable steps;
    ReportTable results;
    ReportTable captures;  // each step's first and last capture
    std::string summary;
    std::string noCaptures;  // said instead of the tables' values when the job has no capture
    ReportGraph graph;
    std::string made;
};

ReportContent reportContent(const Job& job, const ReportDetails& details,
                            const ReportWords& words = {});
