// Start-up sequence, shutdown and program end.
#include "runtime/frame/lifecycle.h"

#include <string>

#include "runtime/frame/errors.h"
#include "runtime/frame/hooks.h"
#include "runtime/frame/log.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {

RuntimeSettings g_settings;
RtString g_window_title;
RtString g_command_line;
RtString g_program_folder;
RtString g_program_path;
bool g_quit_hook_done = false;
bool g_ending = false;
bool g_fatal_end = false;
bool g_initialised = false;

// Removes the previous run's log; a directory of that name is removed too, after
// leaving it if it is the current directory.
void DeletePreviousLog() {
  const std::string path = LogFilePath();
  switch (platform::PathKind(path)) {
    case 1:
      platform::RemoveFile(path);
      break;
    case 2:
      if (platform::CurrentDirectory() == path) platform::ChangeDirectory(path + "/..");
      platform::RemoveDirectoryTree(path);
      break;
    default:
      break;
  }
}

}  // namespace

RuntimeSettings& Settings() { return g_settings; }
RtString CommandLineString() { return g_command_line; }
void SetCommandLineString(const RtString& text) { g_command_line = text; }
RtString& WindowTitleRef() { return g_window_title; }
const RtString& ProgramFolder() { return g_program_folder; }
bool ProgramEnding() { return g_ending; }

void RuntimeInit(void* instance, int show_mode, const RtString& title) {
  DeletePreviousLog();
  WriteLog("Start new log...\n");
  WriteLog("timer\n");
  WriteLog("rbow\n");
  WriteLog("rbow init\n");
  WriteLog("Cptn\n");
  WriteLog("Network\n");
  WriteLog("Input\n");
  WriteLog("Window mode\n");
  WriteLog("Create DXin\n");
  WriteLog("reptr\n");

  WriteLog("getexe\n");
  std::string program_path = platform::ProgramPath();
  g_program_path = program_path.c_str();
  const std::size_t cut = program_path.find_last_of('/');
  g_program_folder = program_path.substr(0, cut == std::string::npos ? 0 : cut).c_str();
  WriteLog("cd\n");
  platform::ChangeDirectory(g_program_folder.c_str());
  WriteLogF("exepath=curdir= %s\n", g_program_folder.c_str());

  WriteLog("shoeboxing...\n");
  WriteLog("init gettimer\n");
  WriteLog("clear screen\n");
  WriteLog("flip\n");
  WriteLog("mk2D\n");
  WriteLog("finding font...\n");
  WriteLog("Win8+ mouse as pointer\n");
  WriteLog("Init Finalized\n");
  g_initialised = true;
}

void RuntimeShutdown() {
  if (!g_quit_hook_done) {
    g_quit_hook_done = true;
    CallByName(RtString("TSY_ON_QUIT"));
  }
  if (!g_initialised) return;
  WriteLog("Shut down TSY\n");
  platform::ChangeDirectory(g_program_folder.c_str());
  g_initialised = false;
  WriteLog("tsy is shut down\n");
}

void EndProgram() {
  if (g_ending) return;
  g_ending = true;
  if (g_settings.debug_mode != 0) {
    const ErrorState& errors = Errors();
    WriteLog("-End On Line\n");
    WriteLogF("%d\n", errors.last_error);
    WriteLogF("%d\n", errors.error_line - 1);
    WriteLogF("%d\n", errors.current_line);
    WriteLogF("%d\n", errors.current_file);
  }
  RuntimeShutdown();
  platform::PrintStdout("exit\n");
  platform::ExitProcess(g_fatal_end ? 1 : 0);
}

void EndProgramAfterError() {
  if (!g_ending) g_fatal_end = true;
  EndProgram();
}

void ResumeAfterDebugBreak() {}

}  // namespace tessary
