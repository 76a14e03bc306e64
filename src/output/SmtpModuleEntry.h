#pragma once

#include "output/SmtpSender.h"

// The one entry of the mail module: sends the request and fills *result.
using OvSmtpSend = void (*)(const ov::output::SmtpRequest *, const ov::output::SmtpSender::Progress *,
                            const std::atomic_bool *, ov::output::SmtpResult *);
inline constexpr const char kOvSmtpSendSymbol[] = "ovSmtpSend";
