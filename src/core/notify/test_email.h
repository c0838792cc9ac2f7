#pragma once
// The test mail of the SMTP settings: sent with the server values being edited, not the stored
// ones, so that a user can try them before keeping them.

#include <string>

#include "core/notify/smtp_client.h"

namespace bramble {

// Sends the test mail to `recipient` and returns what to show the user: "Error: Server not
// found!" when no session could be opened, "Error: " and the reason when the mail was refused,
// "Email was sent, check your mailbox!" on success, and "Connection error. The data not sent."
// for any other failure after connecting (each in the language in force).
std::string SendTestEmail(const SmtpServerValues& values, const std::string& recipient);

}  // namespace bramble
