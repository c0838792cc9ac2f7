#pragma once
// What every program of the system does at start, in one place, so that the service, the desktop
// program and the command line can never differ in how a job writes its log or its statistics.

#include <functional>
#include <string>

#include "core/jobs/keep_file_item.h"
#include "core/settings/settings.h"
#include "core/settings/settings_store.h"

namespace bramble {

class MainLoop;
class TKeepFiles;

// The first steps: the locale (dates and the decimal separator follow it), the trace switch from
// StartLogger, then the settings of `kind`. A refused settings file gives the defaults and the
// reason in `error`; the program reports it.
SettingsLoad StartProgramSettings(ProgramKind kind, const SettingsLocation& location,
                                  const std::string& program_folder);

// The process-wide hooks for `settings`: the runtime settings every run copies, the job logs'
// settings and the main loop the workers hand their records to. `loop` must outlive the program's
// jobs.
void InstallProgramHooks(const Settings& settings, MainLoop& loop);

// What a program that runs jobs needs before the first run: the log and statistics folders (a new
// installation has neither, and the records would be lost without them) and the language file of
// the settings (the built-in texts when it cannot be read). Failures are traced, never fatal.
void PrepareForRuns(const Settings& settings);

// A job's records go to its log file as they arise (on the worker's thread) and its handled files
// to the statistics of the settings in force; `also` (may be empty) sees every record on the main
// thread, in order, after it was written.
void BindJobEvents(TKeepFiles& manager, TLogAdding also = {});

}  // namespace bramble
