# The window's tests in the Windows build, under wine (included by tests/CMakeLists.txt).
#
# Each test executable runs through tests/support/wine_run.sh, which gives it a wine prefix of
# its own for as long as it runs (so that its COM ports, settings and files are its own), finds
# it its DLLs, and starts the instrument simulator on the Linux side: the Linux build's
# quovera-sim-host, named by QUOVERA_SIM_HOST_PROGRAM.
set(QUOVERA_SIM_HOST_PROGRAM "" CACHE FILEPATH
    "quovera-sim-host of the Linux build: the instrument of the window's tests under wine")
if(NOT EXISTS "${QUOVERA_SIM_HOST_PROGRAM}")
    message(FATAL_ERROR "The window's tests under wine need QUOVERA_SIM_HOST_PROGRAM: "
                        "-DQUOVERA_SIM_HOST_PROGRAM=<Linux build>/quovera-sim-host")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_dlls.cmake)
windows_dll_folders(dll_folders)
list(JOIN dll_folders ":" dll_path)
set(QUOVERA_WINE_TEST_RUNNER
    /usr/bin/env "QUOVERA_WINE_DLL_PATH=${dll_path}" "QUOVERA_SIM_HOST_PROGRAM=${QUOVERA_SIM_HOST_PROGRAM}"
    "QUOVERA_WINE_SLOTS=${CMAKE_BINARY_DIR}/wine-slots"
    ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh)

# The tests of these executables that do not run under wine, and why (docs/windows.md).
set(not_under_wine
    # Names Windows does not allow in a file name ("two\nlines.txt", "<ls").
    PlotTest.ANameGnuplotCannotTakeIsRefused
    # Debian has no gnuplot for Windows; the stand-in started by ShellExecuteA shows the start.
    PlotTest.TheRealGnuplotDrawsTheRecordingInEveryLayout
    # On Windows the balance view's settings live in the user's AppData folder, which the
    # fixture's config home does not move.
    BalanceWindowTest.SettingsPersistAcrossARestart
    # The drive "/" and the Linux forms of the default gnuplot path, of paths and of errors: the
    # Windows drive list (C:, Z:, ...) is tested in both forms by DriveListTest.
    DriveComboBox.ListsRootFirstAndEachVolumeOnce
    DriveComboBox.StartsOnTheVolumeOfTheWorkingDirectory
    DriveComboBox.ShowingADriveRaisesNoChangeButPickingAnotherDoes
    DirectoryListBoxTest.SettingTheRootDriveShowsTheRootAlone
    FileListBoxTest.FileNameAtTheRootHasOneSeparator
    RecorderTest.TheFileListShowsTheRecordingAndKeepsItsSelection
    RecorderTest.ClosingTheWindowDuringAQuestionCancelsTheStartAndWritesTheSettings
    LocationTest.TheListsFollowEachOtherAndTheNameFieldFollowsAClick
    LocationTest.ADriveThatCannotBeReadIsReportedAndTheListsStay
    EnglishClicksTest.TheWindowItsPanelsTheBalanceViewAndTheErrorBoxSpeakEnglish
    # A source file read by its Linux path.
    EnglishFiles.TheFilesAndTheCommandsAreTheSameInBothLanguagesButThePlotsTexts
    # The language from the desktop's LANG, LANGUAGE and LC_* on Linux; a Windows program takes
    # Windows' language, which wine sets once for its session.
    ProgramProcess.HelpListsTheOptions
    ProgramProcess.UnknownOptionIsRefusedWithStatusTwo
    ProgramProcess.SpeaksTheDesktopsFirstLanguageOrTheOneAskedFor
    # Fonts chosen through fontconfig, Linux's.
    CaptionFonts.EveryCaptionFitsTheRoomTheLayoutGivesIt
    # A session read and replayed by the simulator's replay, which only the Linux build has.
    BalanceWindowTest.AReplayedNoisySessionShowsUnsteady)
list(JOIN not_under_wine ":" not_under_wine)

# Makes the test executable run under wine as above; sets <filter> to the gtest filter that
# leaves out the tests that do not run there.
function(quovera_windows_test target filter)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${QUOVERA_WINE_TEST_RUNNER}")
    set(${filter} "-${not_under_wine}" PARENT_SCOPE)
endfunction()
