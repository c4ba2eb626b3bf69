#pragma once

#include <QString>
#include <functional>

#include "batch/BatchOptions.h"
#include "generation/CertificatePrinting.h"
#include "office/PrintService.h"

namespace batch {

// --print and --calibration: an order sent to the printer the call names (or the
// default one) at the call's offset (or the one kept for that printer), and followed
// until the printer has it all; Ctrl+C on the way cancels the job.
class BatchPrinter {
 public:
  using Tell = std::function<void(const generation::Refusal&)>;
  using Say = std::function<void(const QString&)>;
  BatchPrinter(const BatchOptions& options, office::PrintService& service, Tell tell, Say chat)
      : options_(options), service_(service), tell_(std::move(tell)), chat_(std::move(chat)) {}

  // The exit status: printed, refused (no printer, stopped, no such paper), failed,
  // or interrupted.
  int print(generation::PrintOrder order);

 private:
  const BatchOptions& options_;
  office::PrintService& service_;
  Tell tell_;
  Say chat_;
};

}  // namespace batch
