/*
 * Writes a metrics snapshot in the Prometheus text format. FormatPrometheusText calls three
 * writers in a fixed order: program state, each job's last run, then the totals since start. Each
 * writer emits every metric through one TFamily, so all of a metric's samples stay together under
 * its single HELP and TYPE header. Label values pass through EscapeLabelValue. It keeps valid
 * UTF-8 and turns each stray byte into the literal text \xNN, working over the UTF-16 form the
 * codec produces.
 */
#include "core/metrics/prometheus_text.h"

#include <functional>
#include <utility>
#include <vector>

#include "core/text/codec.h"

namespace bramble {
namespace {

// The codec turns each byte that is not valid UTF-8 into this lone surrogate plus the byte.
constexpr char16_t kFirstByteSurrogate = 0xDC80;
constexpr char16_t kLastByteSurrogate = 0xDCFF;

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The three escapes the format requires inside a quoted label value; every other byte is copied as
// it is.
void AppendEscapedUtf8(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

using TLabels = std::vector<std::pair<std::string_view, std::string>>;

// Every job metric starts with these three labels in this order; With appends any further label
// after them.
TLabels JobLabels(const TJobLabels& job) {
  return {{"job_index", std::to_string(job.Index)}, {"folder", job.Folder}, {"action", job.Action}};
}

TLabels With(TLabels labels, std::string_view name, std::string value) {
  labels.emplace_back(name, std::move(value));
  return labels;
}

// One metric: its HELP and TYPE lines come with its first sample.
class TFamily {
 public:
  // Type_ and Help_ are views, so the texts must outlive the family; every caller here passes
  // string literals.
  TFamily(std::string& out, std::string_view name, std::string_view type, std::string_view help)
      : Out_(out),
        Name_(std::string(kMetricsPrefix) + std::string(name)),
        Type_(type),
        Help_(help) {}

  // The header goes out lazily, so a metric that never gets a sample leaves no trace in the file.
  // For example, Sample({{"drive", "/"}}, 5) on drive_free_bytes writes
  // `bramble_drive_free_bytes{drive="/"} 5`.
  void Sample(const TLabels& labels, std::int64_t value) {
    if (!Started_) {
      Out_ += "# HELP " + Name_ + " " + std::string(Help_) + "\n";
      Out_ += "# TYPE " + Name_ + " " + std::string(Type_) + "\n";
      Started_ = true;
    }
    Out_ += Name_;
    if (!labels.empty()) {
      Out_ += '{';
      for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) Out_ += ',';
        Out_ += std::string(labels[i].first) + "=\"" + EscapeLabelValue(labels[i].second) + '"';
      }
      Out_ += '}';
    }
    Out_ += ' ' + std::to_string(value) + '\n';
  }

 private:
  std::string& Out_;
  std::string Name_;
  std::string_view Type_;
  std::string_view Help_;
  bool Started_ = false;
};

void WriteProgram(std::string& out, const TMetricsSnapshot& snapshot) {
  // Carries the version only as a label; the value 1 lets a query join on it.
  TFamily(out, "build_info", "gauge", "The version of the running program; always 1.")
      .Sample({{"version", snapshot.Version}}, 1);
  TFamily(out, "start_time_seconds", "gauge", "When the program started, Unix time.")
      .Sample({}, snapshot.StartTime);
  TFamily(out, "jobs_running", "gauge", "Jobs running now.").Sample({}, snapshot.JobsRunning);
  TFamily(out, "jobs_queued", "gauge", "Jobs waiting in the start queue.")
      .Sample({}, snapshot.JobsQueued);
  // With no drives in the snapshot this family writes nothing at all.
  TFamily drives(out, "drive_free_bytes", "gauge",
                 "Free bytes of each drive holding a work folder.");
  for (const TDriveFree& drive : snapshot.Drives) {
    drives.Sample({{"drive", drive.Drive}}, drive.FreeBytes);
  }
}

using TRunPart = std::function<void(TFamily&, const TJobMetrics&)>;

// One metric over every job.
void WriteJobFamily(std::string& out, const TMetricsSnapshot& snapshot, std::string_view name,
                    std::string_view type, std::string_view help, const TRunPart& part) {
  TFamily family(out, name, type, help);
  for (const TJobMetrics& job : snapshot.Jobs) part(family, job);
}

// One sample per record word in the tally, labelled record=word. `bytes` chooses between the byte
// and the file count, and an empty tally yields no sample.
void SampleTally(TFamily& family, const TLabels& labels, const TRunTally& tally, bool bytes) {
  for (const auto& [word, counted] : tally.Actions) {
    family.Sample(With(labels, "record", word), bytes ? counted.Bytes : counted.Files);
  }
}

void WriteLastRuns(std::string& out, const TMetricsSnapshot& snapshot) {
  // Wraps a sampler so that jobs with no ended run are skipped; if no job has one, the whole
  // metric is left out.
  const auto last_run = [](auto sample) {
    return [sample](TFamily& family, const TJobMetrics& job) {
      if (job.LastRun) sample(family, JobLabels(job.Labels), *job.LastRun);
    };
  };
  WriteJobFamily(
      out, snapshot, "job_last_run_start_time_seconds", "gauge",
      "When the job's last ended run started, Unix time.",
      last_run([](TFamily& f, const TLabels& l, const TLastRun& run) { f.Sample(l, run.Start); }));
  WriteJobFamily(
      out, snapshot, "job_last_run_end_time_seconds", "gauge",
      "When the job's last ended run ended, Unix time.",
      last_run([](TFamily& f, const TLabels& l, const TLastRun& run) { f.Sample(l, run.End); }));
  WriteJobFamily(out, snapshot, "job_last_run_result", "gauge",
                 "1 for how the job's last run ended (finished, stopped, failed), else 0.",
                 last_run([](TFamily& f, const TLabels& l, const TLastRun& run) {
                   // One sample per possible result, with 1 only for the result that happened, so
                   // each job has exactly one series at 1.
                   for (const TRunResult result : kRunResults) {
                     f.Sample(With(l, "result", std::string(RunResultName(result))),
                              run.Result == result ? 1 : 0);
                   }
                 }));
  WriteJobFamily(out, snapshot, "job_last_run_files", "gauge",
                 "Files the job's last run handled, by the record written for each.",
                 last_run([](TFamily& f, const TLabels& l, const TLastRun& run) {
                   SampleTally(f, l, run.Tally, false);
                 }));
  WriteJobFamily(out, snapshot, "job_last_run_bytes", "gauge",
                 "Bytes of the files the job's last run handled, by record.",
                 last_run([](TFamily& f, const TLabels& l, const TLastRun& run) {
                   SampleTally(f, l, run.Tally, true);
                 }));
  WriteJobFamily(out, snapshot, "job_last_run_errors", "gauge",
                 "Error records of the job's last run.",
                 last_run([](TFamily& f, const TLabels& l, const TLastRun& run) {
                   f.Sample(l, run.Tally.Errors);
                 }));
}

void WriteTotals(std::string& out, const TMetricsSnapshot& snapshot) {
  WriteJobFamily(out, snapshot, "job_runs_total", "counter",
                 "Runs of the job ended since the program started, by result.",
                 [](TFamily& f, const TJobMetrics& job) {
                   // Runs is read at the result's enum value, so its order must follow the enum's.
                   for (const TRunResult result : kRunResults) {
                     f.Sample(
                         With(JobLabels(job.Labels), "result", std::string(RunResultName(result))),
                         job.Runs[static_cast<std::size_t>(result)]);
                   }
                 });
  WriteJobFamily(out, snapshot, "job_files_total", "counter",
                 "Files the job handled since the program started, by record.",
                 [](TFamily& f, const TJobMetrics& job) {
                   SampleTally(f, JobLabels(job.Labels), job.Totals, false);
                 });
  WriteJobFamily(out, snapshot, "job_bytes_total", "counter",
                 "Bytes of the files the job handled since the program started, by record.",
                 [](TFamily& f, const TJobMetrics& job) {
                   SampleTally(f, JobLabels(job.Labels), job.Totals, true);
                 });
  WriteJobFamily(out, snapshot, "job_errors_total", "counter",
                 "Error records of the job since the program started.",
                 [](TFamily& f, const TJobMetrics& job) {
                   f.Sample(JobLabels(job.Labels), job.Totals.Errors);
                 });
}

}  // namespace

// Valid text is gathered in `valid` and flushed whole before each escaped byte, so the output
// keeps the input's order.
std::string EscapeLabelValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::u16string units = text::Utf8ToUtf16(value);
  std::string out;
  std::u16string valid;
  const auto flush = [&] {
    AppendEscapedUtf8(out, text::Utf16ToUtf8(valid));
    valid.clear();
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // A high surrogate takes the next unit with it as a pair, so that unit is never taken for an
    // escaped byte; a high surrogate at the very end falls through to the plain branch.
    if (IsHighSurrogate(unit) && i + 1 < units.size()) {
      valid += unit;
      valid += units[++i];
    } else if (unit >= kFirstByteSurrogate && unit <= kLastByteSurrogate) {
      flush();
      // For example, unit 0xDC9A gives byte 0x9A and the text \x9A. The backslash is written here
      // already doubled because this text bypasses AppendEscapedUtf8.
      const auto byte = static_cast<unsigned>(unit - 0xDC00);
      out += "\\\\x";  // an escaped backslash: the label value reads \xNN
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      valid += unit;
    }
  }
  flush();
  return out;
}

std::string FormatPrometheusText(const TMetricsSnapshot& snapshot) {
  // A comment line telling readers how to read the \xNN texts in label values.
  std::string out = "# Label bytes that are not UTF-8 are written as the text \\xNN.\n";
  WriteProgram(out, snapshot);
  WriteLastRuns(out, snapshot);
  WriteTotals(out, snapshot);
  return out;
}

}  // namespace bramble
