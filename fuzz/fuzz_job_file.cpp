// The job file's reader: whatever the bytes, it returns a job or refuses them with its error,
// never anything else; a job it returns writes back to a text that reads back as the same job,
// and is written the same again.
#include "balance/model/job_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Job job;
    try {
        job = parseJob(textOf(data, size));
    } catch (const JobFileError& error) {
        require(*error.what() != '\0', "a refusal says what is wrong");
        return 0;
    }
    const std::string written = jobText(job);
    const Job again = parseJob(written);
    require(again == job, "what is read is written back to a text that reads back the same");
    require(jobText(again) == written, "the job is written the same again");
    return 0;
}
