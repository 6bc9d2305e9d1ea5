// The program under faults of the line and the disk: a vanishing device, a port without rights,
// garbage, bytes without end, a full disk.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/window/recorder.h"
#include "link/link_messages.h"
#include "link/port_lock_text.h"
#include "tests/support/sentences.h"
#include "tests/support/tiny_disk.h"
#include "tests/support/window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Second head line of a record file; the first is "#\r\n", which is the 3 added to Header.size()
// further down. Six tabs separate its seven columns, and each record line must have the same six.
const std::string Header =
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]\r\n";

// User plus system time. RUSAGE_SELF adds up all threads of the process, so a worker thread that
// spins shows here as well as the window's own.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class FaultsTest : public ::testing::Test, public WindowFixture {
protected:
    // Starts a simulator and puts it behind comName. A second call with the same name stands for a
    // device plugged in again. Earlier simulators stay in the list until the test ends, and since
    // the vector holds pointers, references returned before stay valid when it grows.
    sim::InstrumentSim& placeInstrument(const std::string& comName, sim::Options options) {
        instruments.push_back(std::make_unique<sim::InstrumentSim>(options));
        instruments.back()->linkAs(config.path(), comName);
        return *instruments.back();
    }

    // The tests pass 0 for a device that sends only what sendRaw gives it, and -1 for one that
    // sends as fast as it can.
    static sim::Options rate(double sentencesPerSecond) {
        sim::Options options;
        options.rate = sentencesPerSecond;
        return options;
    }

    // One label stands for all the read-outs; "- " is what it shows while there is no value.
    bool readOutsBlank() const { return form->St_tlak_l->text() == "- "; }
    bool readOutsLive() const { return !readOutsBlank(); }

    void startRecording() {
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());
    }

    // CPU the whole test process spends over a second of an idle event loop.
    static double cpuOverOneSecond() {
        // The wait runs the event loop, so timers and signals of the window are served and
        // counted. One thread spinning for the whole second would give about 1.0.
        double before = cpuSeconds();
        QTest::qWait(1000);
        return cpuSeconds() - before;
    }

    // Owns the simulators, in the order they were placed.
    std::vector<std::unique_ptr<sim::InstrumentSim>> instruments;
};

TEST_F(FaultsTest, AVanishedDeviceLosesNoRecordedLineAndACommandBringsItBack) {
    sim::InstrumentSim& device = placeInstrument("COM2", rate(0));
    startWindow();
    startRecording();
    // Left pressures 1000 to 1019, each different, so that the text "1019 Pa" proves the last one
    // has arrived.
    for (int i = 0; i < 20; ++i) {
        device.sendRaw(sentenceWithLeft(1000 + i));
    }
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "1019 Pa"; }));
    // Shown is not yet recorded, so the test also waits for the bytes: 3 for the first head, the
    // second head, and at least 30 for each of 20 lines, 600 in all.
    ASSERT_TRUE(
        waitFor([&] { return RecordFile->bytesAccepted() >= 3 + Header.size() + 20 * 30; }));
    device.sendRaw("$ZWQVY,  20");  // the device goes away in the middle of a sentence
    device.vanish();
    EXPECT_TRUE(waitFor([this] { return readOutsBlank(); }, 5000));
    // The limit allows three tenths of one core, which leaves room for retries but not for a loop
    // without a pause.
    EXPECT_LT(cpuOverOneSecond(), 0.3) << "the program must not spin on a lost device";
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    std::string file = readFileBytes(workDir / "QVzaznam.txt");
    int lines = 0;
    // Counts line ends, stepping over both bytes of each. Two heads and 20 records make 22; the
    // half sentence sent before the device vanished would make a 23rd.
    for (auto at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2 + 20);

    placeInstrument("COM2", rate(20));  // the device is back, on a new pty
    // The next line checks the answer without waiting, so the whole exchange, with the port opened
    // anew, has to be over when the click returns.
    QTest::mouseClick(form->Tl_cist, Qt::LeftButton);
    EXPECT_EQ(form->Ed_pn->text(), "250");
    EXPECT_TRUE(waitFor([this] { return readOutsLive(); }));
}

// The first column of each record line, in milliseconds since the start of the recording.
std::vector<long> recordTimes(const std::string& file) {
    std::vector<long> times;
    // The inner search finds the end of the first head, the outer one the end of the second, and 2
    // steps over its CR LF. Both heads must be in the file.
    std::size_t begin = file.find("\r\n", file.find("\r\n") + 2) + 2;  // after the two heads
    // Only lines ended by CR LF are taken; a tail without one is left out.
    for (auto end = file.find("\r\n", begin); end != std::string::npos;
         begin = end + 2, end = file.find("\r\n", begin)) {
        // Takes the text up to the first tab: a line that begins "1500\t" gives 1500.
        times.push_back(std::stol(file.substr(begin, file.find('\t', begin) - begin)));
    }
    return times;
}

// Five sentences go out before the loss and six after it, with a silence of at least 1500 ms
// between, all within one recording and with no click to reconnect.
TEST_F(FaultsTest, ALostDeviceComesBackByItselfAndTheRecordingShowsTheGap) {
    const QString lost = "chyba - spojeni s pristrojem preruseno";
    const QString back = "spojeni s pristrojem obnoveno";
    sim::InstrumentSim& before = placeInstrument("COM2", rate(0));
    startWindow();
    startRecording();
    for (int i = 0; i < 5; ++i) {
        before.sendRaw(sentenceWithLeft(1000 + i));
    }
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "1004 Pa"; }));
    before.vanish();  // the adapter is unplugged ...
    ASSERT_TRUE(waitFor([&] { return logLines().contains(lost); }));
    // Sets the smallest gap that the record times must show at the end.
    QTest::qWait(1500);
    sim::InstrumentSim& after = placeInstrument("COM2", rate(0));  // ... and plugged in again
    ASSERT_TRUE(waitFor([&] { return logLines().contains(back); }));
    for (int i = 0; i < 6; ++i) {
        after.sendRaw(sentenceWithLeft(2000 + i));
    }
    // Shown 2005 means recorded 2004: the worker hands over one sentence after the other.
    EXPECT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "2005 Pa"; }));
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // The worker may try the port many times while the device is away, yet the loss and the return
    // are each logged once, in that order.
    EXPECT_EQ(logLines().filter(lost).size(), 1);
    EXPECT_EQ(logLines().filter(back).size(), 1);
    EXPECT_GT(logLines().indexOf(back), logLines().indexOf(lost));

    std::vector<long> times = recordTimes(readFileBytes(workDir / "QVzaznam.txt"));
    // Eleven sentences were sent, but the display proves only that the one before the last is
    // recorded: 5 from before and 2000 to 2004 from after make 10.
    ASSERT_GE(times.size(), 10u) << "one recording, before and after";
    // times[4] belongs to 1004, the last sentence before the loss, and times[5] to 2000, the first
    // after it.
    EXPECT_GE(times[5] - times[4], 1500) << "the gap shows in the first column";
}

TEST_F(FaultsTest, AnInstrumentPluggedInAfterTheStartIsFound) {
    // The name exists but leads to a path where there is nothing, so the port cannot be opened at
    // the start.
    config.linkPort("COM2", workDir / "absent");
    startWindow();
    EXPECT_EQ(logLines().last(), "chyba - prumerovaci okno se nepodarilo precist");
    QTest::qWait(1500);
    EXPECT_TRUE(readOutsBlank());
    placeInstrument("COM2", rate(20));
    EXPECT_TRUE(waitFor([this] { return readOutsLive(); }));
    EXPECT_EQ(logLines().last(), "spojeni s pristrojem obnoveno");
}

// Every thread runs as the user nobody for as long as it lives, so that an open can be refused:
// root may open anything.
class AsNobody {
public:
    AsNobody() {
        // Asked with size 0, getgroups only returns the number of groups; a failure, -1, is taken
        // as none.
        groups_.resize(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
        getgroups(static_cast<int>(groups_.size()), groups_.data());
        // The user id goes last: once it is no longer root, the process may not change its groups.
        // Only the effective ids change, so root can be taken back.
        dropped_ = setgroups(0, nullptr) == 0 && setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~AsNobody() {
        // The reverse order: root first, because restoring the groups needs its rights.
        seteuid(0);
        setegid(0);
        setgroups(groups_.size(), groups_.data());
    }
    // False if a step was refused, as it is when the tests do not run as root.
    bool dropped() const { return dropped_; }

private:
    std::vector<gid_t> groups_;
    bool dropped_ = false;
};

// Another program that holds a port by its lock file, for as long as it runs.
class LockHolder {
public:
    // Forks a child that does nothing but wait on a pipe, then writes a lock file with the child's
    // pid, so that the lock names a process that really runs.
    explicit LockHolder(const std::filesystem::path& lockFile) {
        if (pipe(running_) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The child must give up its copy of the writing end, or its read would never see the
            // end of the pipe.
            close(running_[1]);
            char byte = 0;
            while (read(running_[0], &byte, 1) > 0) {
            }
            // Leaves without the exit handlers and buffered output that the child copied from the
            // test process.
            _exit(0);
        }
        close(running_[0]);
        writeFileBytes(lockFile, lockFileContent(pid_));
    }
    ~LockHolder() { end(); }
    pid_t pid() const { return pid_; }
    // Ends the program, leaving its lock behind as a stale one.
    void end() {
        // Makes a second call harmless: a test may end the holder early and the destructor calls
        // this again.
        if (pid_ > 0) {
            close(running_[1]);
            // Collects the child. Until then its pid would still count as an existing process and
            // the lock would not look stale.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    int running_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST_F(FaultsTest, APortWithoutRightsIsToldOnceWithItsGroupAndOpenedWhenItMay) {
    // A bare pty serves as the port, as only its rights matter here; O_NOCTTY keeps it from
    // becoming the controlling terminal of the tests.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_TRUE(grantpt(master) == 0 && unlockpt(master) == 0);
    const std::string device = ptsname(master);
    struct stat status {};
    ASSERT_EQ(stat(device.c_str(), &status), 0);
    const group* owner = getgrgid(status.st_gid);
    ASSERT_NE(owner, nullptr);
    const QString denied = QString::fromStdString(accessDeniedMessage(device, owner->gr_name));
    config.linkPort("COM2", device);
    // The user nobody must be able to pass through these directories, or the refusal would come
    // from the path and not from the device.
    for (const std::filesystem::path& dir : {config.path(), config.path() / "quovera"}) {
        std::filesystem::permissions(dir, std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    }
    // A lock in the way as well, in a directory shared as /run/lock is: a user without rights is
    // told about the rights.
    std::filesystem::permissions(config.lockDirectory(),
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    LockHolder otherProgram(config.lockDirectory() / lockFileName(device));
    {
        AsNobody nobody;
        ASSERT_TRUE(nobody.dropped());
        startWindow();
        QTest::qWait(2500);  // the worker tries the port again twice or so meanwhile
        // Ended before root returns, so that only a stale lock is left when the rights are back
        // and the next try can succeed.
        otherProgram.end();
    }
    // The denial is logged once in spite of the repeated tries, and the held lock does not replace
    // it.
    EXPECT_EQ(logLines().filter(denied).size(), 1) << logLines().join('\n').toStdString();
    EXPECT_TRUE(waitFor([&] { return logLines().last() == "spojeni s pristrojem obnoveno"; }));
    close(master);
}

TEST_F(FaultsTest, APortHeldByAnotherProgramIsToldOnceWithItsLockAndOpenedWhenItIsFree) {
    sim::InstrumentSim& device = placeInstrument("COM2", rate(20));
    const std::filesystem::path lockFile =
        config.lockDirectory() / lockFileName(device.devicePath());
    LockHolder terminal(lockFile);
    const QString held = QString::fromStdString(portHeldMessage(lockFile.string(), terminal.pid()));
    startWindow();
    QTest::qWait(2500);  // the worker tries the port again twice or so meanwhile
    EXPECT_EQ(logLines().filter(held).size(), 1) << logLines().join('\n').toStdString();
    EXPECT_TRUE(readOutsBlank());
    EXPECT_EQ(readFileBytes(lockFile), lockFileContent(terminal.pid())) << "their lock stays";
    // The lock file stays behind with the pid of a dead process, so the opening that follows also
    // shows that a stale lock does not block.
    terminal.end();
    EXPECT_TRUE(waitFor([&] { return logLines().last() == "spojeni s pristrojem obnoveno"; }));
    EXPECT_TRUE(waitFor([this] { return readOutsLive(); }));
    EXPECT_EQ(logLines().filter(held).size(), 1);
}

TEST_F(FaultsTest, APortSearchBringsReceptionBackAfterTheDeviceVanished) {
    // All ten names lead nowhere at first; COM2 and later COM6 are linked anew to simulators.
    for (int n = 1; n <= 10; ++n) {
        config.linkPort("COM" + std::to_string(n), workDir / "absent");
    }
    sim::InstrumentSim& device = placeInstrument("COM2", rate(20));
    startWindow();
    ASSERT_TRUE(waitFor([this] { return readOutsLive(); }));
    device.vanish();
    ASSERT_TRUE(waitFor([this] { return readOutsBlank(); }, 5000));
    // Under another name than before, so that a mere retry of COM2 cannot bring the read-outs
    // back: the search has to change the port.
    placeInstrument("COM6", rate(20));
    QTest::mouseClick(form->Tl_hledat_port, Qt::LeftButton);
    EXPECT_EQ(logLines().last(), "zarizeni nalezeno na portu COM6");
    EXPECT_TRUE(waitFor([this] { return readOutsLive(); }));
}

TEST_F(FaultsTest, GarbageAtFullSpeedRecordsNothing) {
    sim::Options garbage = rate(-1);
    garbage.garbage = true;
    sim::InstrumentSim& device = placeInstrument("COM2", garbage);
    startWindow();
    startRecording();
    // Ten thousand lines are about half a megabyte, several times what a pty holds: most of them
    // have gone through the program while it recorded.
    const uint64_t before = device.junkLinesSent();
    ASSERT_TRUE(waitFor([&] { return device.junkLinesSent() >= before + 10000; }, 60000));
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    EXPECT_EQ(device.sentencesSent(), 0u);
    // Only the two heads: none of the garbage became a record line.
    EXPECT_EQ(readFileBytes(workDir / "QVzaznam.txt"), "#\r\n" + Header);
    EXPECT_TRUE(readOutsBlank());
}

TEST_F(FaultsTest, EndlessBytesWithoutCrLfHoldNothingForEver) {
    // Bytes at full speed without a line end: a reader that waits for the end of a line, or for
    // silence, would never return.
    sim::Options endless = rate(-1);
    endless.unterminated = true;
    placeInstrument("COM2", endless);
    auto start = Clock::now();
    startWindow();
    EXPECT_LT(secondsSince(start), 15.0) << "start-up and its window read";
    start = Clock::now();
    // The click returns only when the calibration has given up, so the time around it is the time
    // the window is held.
    QTest::mouseClick(form->Tl_kalibrace_nuly, Qt::LeftButton);
    EXPECT_LT(secondsSince(start), 30.0);
    EXPECT_EQ(logLines().last(), "chyba - kalibrace nuly neprobehla");
    start = Clock::now();
    EXPECT_TRUE(form->close());
    // Destroying the window is part of the measured time, as closing alone need not end all of its
    // work.
    form.reset();
    EXPECT_LT(secondsSince(start), 10.0) << "closing the window";
}

TEST_F(FaultsTest, AFullDiskIsReportedOnceAndTheProgramGoesOn) {
    TinyDisk disk(32 * 1024);
    QUOVERA_REQUIRE_TINY_DISK(disk);
    // At 30 bytes or more a line, 500 lines a second are at least 15000 bytes, so 32 KiB fill up
    // in a little over two seconds.
    placeInstrument("COM2", rate(500));
    startWindow();
    std::string path = (disk.path() / "zaznam.txt").string();
    form->Ed_jmeno_souboru->setText(QString::fromStdString(path));
    startRecording();
    const QString failure =
        "chyba - zaznam nelze zapsat do souboru (I/O error 28: No space left on device)";
    ASSERT_TRUE(waitFor([&] { return logLines().contains(failure); }, 60000));
    QString shown = form->St_tlak_l->text();
    EXPECT_TRUE(waitFor([&] { return form->St_tlak_l->text() != shown; })) << "reception goes on";
    // About 750 more sentences arrive meanwhile and cannot be stored, yet the log keeps its single
    // line.
    QTest::qWait(1500);
    EXPECT_EQ(logLines().filter("chyba - zaznam").size(), 1);
    EXPECT_TRUE(form->Tl_zastavit_zaznam->isEnabled()) << "the recording runs until stopped";
    // Lines still buffered at the stop do not fit either: closing reports it in the error box.
    dismissNextErrorBox();
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
    // Both outcomes are right: whether lines are still buffered at the stop depends on the timing.
    EXPECT_TRUE(errorBoxText.isEmpty() || errorBoxText.startsWith("I/O error 28"))
        << errorBoxText.toStdString();
    EXPECT_FALSE(form->Tl_zastavit_zaznam->isEnabled());
    std::string file = readFileBytes(path);
    ASSERT_EQ(file.compare(0, 3 + Header.size(), "#\r\n" + Header), 0);
    // The file must end with a whole line even though the disk filled up at an arbitrary byte.
    ASSERT_TRUE(file.ends_with("\r\n"));
    int columnsWrong = 0;
    std::size_t begin = 3 + Header.size();
    for (auto end = file.find("\r\n", begin); end != std::string::npos;
         begin = end + 2, end = file.find("\r\n", begin)) {
        // Adds 1 for each line whose number of tabs is not six.
        columnsWrong += std::count(file.begin() + begin, file.begin() + end, '\t') != 6;
    }
    EXPECT_EQ(columnsWrong, 0);
}

}  // namespace
