#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace office {

// A failure of the print service: whether it could be reached at all, and its own words,
// for the details and the log.
class PrintError : public std::runtime_error {
 public:
  enum class Kind { Unreachable, Refused };
  PrintError(Kind kind, const QString& details)
      : std::runtime_error(details.toStdString()), kind_(kind), details_(details) {}
  Kind kind() const { return kind_; }
  const QString& details() const { return details_; }

 private:
  Kind kind_;
  QString details_;
};

// A printer as the print service lists it.
struct Printer {
  enum class State { Idle, Printing, Stopped };
  QString name;
  QString description = {};
  QString location = {};
  bool isDefault = false;
  State state = State::Idle;
  bool acceptingJobs = true;
  // Why the printer is as it is, in the service's words ("media-empty"), or empty.
  QString reasons = {};
};

// A paper size, in millimetres, as the pages of a document give it.
struct PaperSize {
  double widthMm = 0;
  double heightMm = 0;
};

// Where a job stands in its printer's queue.
enum class JobState { Pending, Held, Printing, Stopped, Cancelled, Aborted, Completed };

// What a job sends: one PDF, printed as it stands on the paper named.
struct PrintJob {
  QString printer;
  QString pdfPath;
  QString title;
  // The printer's name for the pages' paper, as paperFor found it.
  QString media;
};

// The system's print service. Every call throws PrintError when the service cannot be
// reached or refuses.
class PrintService {
 public:
  virtual ~PrintService() = default;

  virtual std::vector<Printer> printers() = 0;
  // The printer's name for a paper of exactly this size (a custom size where the
  // printer takes one), or none when it has no such paper.
  virtual std::optional<QString> paperFor(const QString& printer, const PaperSize& size) = 0;
  // Sends the job, one-sided, one copy, unscaled; the job's id.
  virtual int submit(const PrintJob& job) = 0;
  virtual JobState jobState(const QString& printer, int jobId) = 0;
  virtual void cancel(const QString& printer, int jobId) = 0;
};

// The print service of this machine, CUPS, at the server its settings name (CUPS_SERVER
// among them).
std::unique_ptr<PrintService> systemPrintService();

}  // namespace office
