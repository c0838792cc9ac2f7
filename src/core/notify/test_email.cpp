/*
 * Sends one mail with the server values being edited and turns each outcome into a text for the
 * user.
 */
#include "core/notify/test_email.h"

#include <exception>

#include "core/text/language.h"

namespace bramble {
namespace {

constexpr int kServerNotFoundText = 539;
constexpr int kTestSubjectText = 540;
constexpr int kTestBodyText = 541;
constexpr int kTestSentText = 542;
constexpr int kNotSentText = 543;

}  // namespace

std::string SendTestEmail(const SmtpServerValues& values, const std::string& recipient) {
  SmtpClient client(values);
  std::string error;
  // Every Connect failure gives the same text, whatever its reason; the error detail is dropped.
  if (!client.Connect(&error)) return LanguageText(kServerNotFoundText);
  try {
    if (!client.Send(recipient, LanguageText(kTestSubjectText), LanguageText(kTestBodyText),
                     &error)) {
      return "Error: " + error;
    }
    return LanguageText(kTestSentText);
  } catch (const std::exception&) {
    return LanguageText(kNotSentText);
  }
}

}  // namespace bramble
