#pragma once
// The job file: a balancing job as JSON, written whole after every capture and read back
// strictly. A file that cannot be read is refused with what is wrong, never half-loaded.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/translatable.h"

#include "balance/model/job.h"

inline constexpr char JobFileFormat[] = "quovera-job";
inline constexpr int JobFileVersion = 1;
// A job of a thousand captures takes about 400 kB; a larger file is not a job.
inline constexpr std::size_t MostJobFileBytes = std::size_t{4} << 20;

// Why a file is not a job: a pattern (context "JobFile") and what fills its places (%1, ...):
// the field's name as "captures[2].left", a value, a range. what() is the Czech text.
class JobFileError : public std::runtime_error {
public:
    JobFileError(const char* pattern, std::vector<std::string> arguments);
    const char* pattern() const { return pattern_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    const char* pattern_;
    std::vector<std::string> arguments_;
};

inline constexpr char JobTooLargeText[] =
    QUOVERA_TRANSLATABLE("JobFile", "soubor je větší než %1 MiB, zakázka to není");
inline constexpr char JobEmptyText[] = QUOVERA_TRANSLATABLE("JobFile", "soubor je prázdný");
inline constexpr char JobCutShortText[] =
    QUOVERA_TRANSLATABLE("JobFile", "soubor je zkrácený: končí uprostřed zápisu");
inline constexpr char JobNotJsonText[] =
    QUOVERA_TRANSLATABLE("JobFile", "soubor není platný JSON: chyba na řádku %1, ve sloupci %2");
inline constexpr char JobNumberTooLargeText[] =
    QUOVERA_TRANSLATABLE("JobFile", "soubor není platný JSON: číslo je příliš velké");
inline constexpr char JobNotJobText[] =
    QUOVERA_TRANSLATABLE("JobFile", "soubor není zakázka (chybí \"format\": \"quovera-job\")");
inline constexpr char JobLaterVersionText[] = QUOVERA_TRANSLATABLE(
    "JobFile", "soubor je z novější verze programu: verze souboru %1, program čte verzi %2");
inline constexpr char JobBadVersionText[] =
    QUOVERA_TRANSLATABLE("JobFile", "neplatná verze souboru %1");
inline constexpr char JobMissingFieldText[] = QUOVERA_TRANSLATABLE("JobFile", "chybí pole %1");
inline constexpr char JobUnknownFieldText[] = QUOVERA_TRANSLATABLE("JobFile", "neznámé pole %1");
inline constexpr char JobDuplicateFieldText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 je v souboru dvakrát");
inline constexpr char JobNotObjectText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být objekt { }");
inline constexpr char JobNotListText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být seznam [ ]");
inline constexpr char JobNotTextText[] = QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být text");
inline constexpr char JobNotNumberText[] = QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být číslo");
inline constexpr char JobNotWholeText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být celé číslo");
inline constexpr char JobNotTrueFalseText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má být true nebo false");
inline constexpr char JobOutOfRangeText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má hodnotu %2 mimo rozsah %3 až %4");
inline constexpr char JobUnknownValueText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 má neznámou hodnotu \"%2\"");
inline constexpr char JobBadTimeText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 nemá tvar data a času RRRR-MM-DD HH:MM:SS");
inline constexpr char JobReversedText[] =
    QUOVERA_TRANSLATABLE("JobFile", "pole %1 je větší než pole %2");

// The file's text: UTF-8 JSON, indented, the format and version first.
std::string jobText(const Job& job);
// The job the text holds; throws JobFileError when it is not a job this program reads, each field
// checked for its type and range.
Job parseJob(std::string_view text);

// Reads and parses the file; throws IoError when it cannot be read, JobFileError as parseJob.
// The file is only read.
Job readJobFile(const std::filesystem::path& path);
// Writes the job to a temporary file beside path (its name with ".tmp" after it), brings it to
// the disk and renames it over path in one step, so that path holds the old job or the new one,
// whole, whatever happens meanwhile. Throws IoError; the old file is then left as it was.
void writeJobFile(const std::filesystem::path& path, const Job& job);
