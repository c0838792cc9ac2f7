#pragma once
// The fields of a job by the names of the job record, each with how it is shown and how a typed
// value is read. show, add and set all go through this one table.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/jobs/keep_file_item.h"

namespace bramble {

// What a value is, for the JSON form of show.
enum class FieldKind { kText, kFlag, kNumber, kChoice, kList };

struct JobField {
  std::string_view name;
  FieldKind kind;
  std::function<std::string(const TKeepFileItem&)> print;
  // Sets the field from a typed value; throws CliError with the reason for a bad value.
  std::function<void(TKeepFileItem&, std::string_view)> parse;
};

// Every field, in the order of the job record. A name "Group.Name" is a field of a part of the
// job (the schedule); the fields of a part follow one another.
const std::vector<JobField>& JobFields();

// The field's value of `item` as JSON: flags and numbers bare, lists as arrays of strings, texts
// and choices as strings.
std::string JobFieldJson(const JobField& field, const TKeepFileItem& item);

// Applies one "NAME=VALUE"; throws CliError for a missing "=", an unknown name or a bad value.
void AssignJobField(TKeepFileItem& item, std::string_view assignment);

}  // namespace bramble
