#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "cli/cli_error.h"
#include "cli/field_line.h"
#include "cli/jobs_document.h"
#include "cli/json_text.h"
#include "core/jobs/comma_text.h"

namespace bramble {
namespace {

using Json = nlohmann::json;

// A job list is a few levels deep; a deeper document is a bad one, refused before it is built.
constexpr int kMostDepth = 16;
// What an error line quotes of the parser's own words, which may hold a whole bad token.
constexpr std::size_t kReasonBytes = 200;

std::string Quoted(std::string_view text) {
  return "\"" + EscapedField(TextPiece(text)) + "\"";
}

std::string Text(const Json& string) {
  return BytesFromMarks(string.get_ref<const std::string&>());
}

// A key that holds fields "KEY.Name".
bool IsGroup(std::string_view key) {
  for (const JobField& field : JobFields()) {
    if (field.name.size() > key.size() && field.name.starts_with(key) &&
        field.name[key.size()] == '.') {
      return true;
    }
  }
  return false;
}

std::string_view KindText(FieldKind kind) {
  switch (kind) {
    case FieldKind::kFlag:
      return "true or false";
    case FieldKind::kNumber:
      return "a whole number";
    case FieldKind::kList:
      return "an array of strings";
    default:
      return "a string";
  }
}

// The value as the field's parse reads it, or nothing for a JSON value of another type.
std::optional<std::string> ParseText(const JobField& field, const Json& value) {
  switch (field.kind) {
    case FieldKind::kFlag:
      if (!value.is_boolean()) return std::nullopt;
      return value.get<bool>() ? "true" : "false";
    case FieldKind::kNumber:
      if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
      if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
      return std::nullopt;
    case FieldKind::kList: {
      if (!value.is_array()) return std::nullopt;
      std::vector<std::string> entries;
      for (const Json& entry : value) {
        if (!entry.is_string()) return std::nullopt;
        entries.push_back(Text(entry));
      }
      return ToCommaText(entries);
    }
    default:
      if (!value.is_string()) return std::nullopt;
      return Text(value);
  }
}

class JobReader {
 public:
  JobReader(const Json& object, std::size_t number) : label_("job " + std::to_string(number)) {
    if (!object.is_object()) Fail("not an object but " + std::string(object.type_name()));
    const auto folder = object.find("StartFolder");
    if (folder != object.end() && folder->is_string())
      label_ += " (" + EscapedField(TextPiece(Text(*folder))) + ")";
    texts_.resize(JobFields().size());
    for (const auto& [key, value] : object.items()) {
      const std::string name = BytesFromMarks(key);
      // A field of a part stands only inside the part's object.
      if (name.find('.') != std::string::npos) Fail("unknown field " + Quoted(name));
      if (!IsGroup(name)) {
        Take(name, value);
      } else if (!value.is_object()) {
        Fail(name + " must be an object");
      } else {
        for (const auto& [inner, inner_value] : value.items()) {
          Take(name + "." + BytesFromMarks(inner), inner_value);
        }
      }
    }
  }

  ImportedJob Job() const {
    ImportedJob imported;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i]) imported.values.emplace_back(&JobFields()[i], *texts_[i]);
    }
    // The job is known by its folder, and a job without one would work nowhere.
    if (!FieldGiven("StartFolder")) Fail("StartFolder missing");
    // A new job as add makes it (AddKeepFolder).
    imported.job = std::make_unique<TKeepFileItem>();
    imported.job->SetKeepDate(1);
    imported.job->SetEnabled(false);
    // Without "Time" the job keeps the time of day it was made at, stored as the field stores
    // a time (the second's last millisecond), so that the job exports and imports alike.
    imported.job->Scheduler().SetTime(imported.job->Scheduler().Time());
    try {
      imported.ApplyTo(*imported.job);
    } catch (const CliError& error) {
      Fail(EscapedField(error.what()));
    }
    return imported;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const { throw CliError(label_ + ": " + why); }

  void Take(const std::string& name, const Json& value) {
    const auto& fields = JobFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name != name) continue;
      texts_[i] = ParseText(fields[i], value);
      if (!texts_[i]) {
        Fail(name + " must be " + std::string(KindText(fields[i].kind)) + ", not " +
             value.type_name());
      }
      return;
    }
    Fail("unknown field " + Quoted(name));
  }

  bool FieldGiven(std::string_view name) const {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (JobFields()[i].name == name) return texts_[i].has_value();
    }
    return false;
  }

  std::string label_;
  std::vector<std::optional<std::string>> texts_;  // by the index of the field
};

// Counted on the text, outside strings, as the parser will meet the brackets: a deep document is
// refused before any of it is built (the parser's own depth callback costs time in proportion
// to the jobs for every job).
void RefuseDeepNesting(std::string_view json) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMostDepth) {
        throw CliError("not a job list: nested deeper than " + std::to_string(kMostDepth) +
                       " levels");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

Json Parsed(std::string_view json) {
  if (json.size() > kMostJobsDocumentBytes) {
    throw CliError("not a job list: bigger than " + std::to_string(kMostJobsDocumentBytes) +
                   " bytes");
  }
  const std::string text = MarkByteEscapes(json);
  RefuseDeepNesting(text);
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    // A syntax fault, or a number beyond any value (out_of_range.406).
    // What follows "[json.exception.parse_error.101] ".
    std::string why = error.what();
    const std::size_t tag = why.find("] ");
    if (tag != std::string::npos) why.erase(0, tag + 2);
    throw CliError("not JSON: " + EscapedField(TextPiece(why, kReasonBytes)));
  }
}

// A version that is no number is named by its type: a dump of a whole tree could be any size.
std::string VersionText(const Json& version) {
  if (version.is_structured()) return std::string(version.type_name());
  return TextPiece(version.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

void ImportedJob::ApplyTo(TKeepFileItem& target) const {
  for (const auto& [field, text] : values) field->parse(target, text);
}

std::vector<ImportedJob> ReadJobsDocument(std::string_view json) {
  const Json document = Parsed(json);
  if (!document.is_object()) throw CliError("not a job list: the document is not an object");
  for (const auto& [key, value] : document.items()) {
    if (key != "format" && key != "version" && key != "jobs") {
      throw CliError("unknown member " + Quoted(BytesFromMarks(key)));
    }
  }
  const auto format = document.find("format");
  if (format == document.end() || !format->is_string() || Text(*format) != kJobsFormat) {
    throw CliError("not a job list: \"format\" must be \"" + std::string(kJobsFormat) + "\"");
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kJobsVersion) {
    throw CliError("version " + (version == document.end() ? "missing" : VersionText(*version)) +
                   " cannot be read: only " + std::to_string(kJobsVersion));
  }
  const auto jobs = document.find("jobs");
  if (jobs == document.end() || !jobs->is_array()) {
    throw CliError("\"jobs\" must be an array of jobs");
  }
  std::vector<ImportedJob> imported;
  for (std::size_t i = 0; i < jobs->size(); ++i) {
    imported.push_back(JobReader((*jobs)[i], i + 1).Job());
  }
  return imported;
}

}  // namespace bramble
