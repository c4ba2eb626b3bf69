#include <cups/cups.h>

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "office/PrintService.h"

namespace office {

namespace {

QString lastError() { return QString::fromUtf8(cupsLastErrorString()); }

// The service answered nothing, or said it is not there.
bool unreachable() {
  const ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

[[noreturn]] void fail() {
  throw PrintError(unreachable() ? PrintError::Kind::Unreachable : PrintError::Kind::Refused, lastError());
}

QString optionOf(const cups_dest_t& dest, const char* name) {
  return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

Printer printerOf(const cups_dest_t& dest) {
  Printer printer{QString::fromUtf8(dest.name)};
  printer.description = optionOf(dest, "printer-info");
  printer.location = optionOf(dest, "printer-location");
  printer.isDefault = dest.is_default != 0;
  const int state = optionOf(dest, "printer-state").toInt();
  printer.state = state == IPP_PSTATE_STOPPED      ? Printer::State::Stopped
                  : state == IPP_PSTATE_PROCESSING ? Printer::State::Printing
                                                   : Printer::State::Idle;
  printer.acceptingJobs = optionOf(dest, "printer-is-accepting-jobs") != QLatin1String("false");
  const QString reasons = optionOf(dest, "printer-state-reasons");
  if (reasons != QLatin1String("none")) printer.reasons = reasons;
  return printer;
}

// The service's destinations, freed with the holder.
class Destinations {
 public:
  Destinations() {
    count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
    if (count_ == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
      fail();
    }
  }
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  std::vector<Printer> printers() const {
    std::vector<Printer> printers;
    for (int i = 0; i < count_; ++i) {
      // An lpoptions instance ("printer/instance") is the same queue again.
      if (!dests_[i].instance) printers.push_back(printerOf(dests_[i]));
    }
    return printers;
  }
  cups_dest_t* named(const QString& name) const {
    return cupsGetDest(name.toUtf8().constData(), nullptr, count_, dests_);
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

JobState stateOf(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return JobState::Pending;
    case IPP_JSTATE_HELD:
      return JobState::Held;
    case IPP_JSTATE_PROCESSING:
      return JobState::Printing;
    case IPP_JSTATE_STOPPED:
      return JobState::Stopped;
    case IPP_JSTATE_CANCELED:
      return JobState::Cancelled;
    case IPP_JSTATE_ABORTED:
      return JobState::Aborted;
    case IPP_JSTATE_COMPLETED:
      return JobState::Completed;
  }
  return JobState::Aborted;
}

// A size of the printer's custom range, named as IPP names one ("custom_250x180mm_..."):
// libcups finds only the sizes a printer lists, and a printer that takes any size within
// a range (a PPD's custom page size) lists that range alone.
std::optional<QString> customMedia(cups_dest_t* dest, cups_dinfo_t* info, int width, int length) {
  ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media");
  // pwgMediaForPWG answers a custom name in a buffer of its own: the sizes are copied.
  std::optional<std::pair<int, int>> smallest;
  std::optional<std::pair<int, int>> largest;
  for (int i = 0; supported && i < ippGetCount(supported); ++i) {
    const char* name = ippGetString(supported, i, nullptr);
    const pwg_media_t* media = name ? pwgMediaForPWG(name) : nullptr;
    if (!media) continue;
    if (std::strncmp(name, "custom_min_", 11) == 0) smallest.emplace(media->width, media->length);
    if (std::strncmp(name, "custom_max_", 11) == 0) largest.emplace(media->width, media->length);
  }
  if (!smallest || !largest || width < smallest->first || width > largest->first || length < smallest->second ||
      length > largest->second) {
    return std::nullopt;
  }
  char name[IPP_MAX_NAME];
  if (!pwgFormatSizeName(name, sizeof name, "custom", nullptr, width, length, nullptr)) return std::nullopt;
  return QString::fromUtf8(name);
}

class CupsPrintService : public PrintService {
 public:
  // The server as the settings name it now, not as an earlier service found it.
  CupsPrintService() { cupsSetServer(nullptr); }

  std::vector<Printer> printers() override { return Destinations().printers(); }

  std::optional<QString> paperFor(const QString& printer, const PaperSize& size) override {
    const Destinations destinations;
    cups_dest_t* dest = destinations.named(printer);
    if (!dest) return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) fail();
    // Media are named upright: a landscape page is the same paper turned.
    const auto hundredths = [](double mm) { return static_cast<int>(std::lround(mm * 100)); };
    const int width = hundredths(std::min(size.widthMm, size.heightMm));
    const int length = hundredths(std::max(size.widthMm, size.heightMm));
    cups_size_t found{};
    std::optional<QString> media;
    if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, width, length, CUPS_MEDIA_FLAGS_DEFAULT, &found)) {
      media = QString::fromUtf8(found.media);
    } else {
      media = customMedia(dest, info, width, length);
    }
    cupsFreeDestInfo(info);
    return media;
  }

  int submit(const PrintJob& job) override {
    cups_option_t* options = nullptr;
    int count = 0;
    // Forms are printed as the page is drawn: never scaled to the printable area, never
    // on both sides, once.
    for (const auto& [name, value] :
         {std::pair{"sides", "one-sided"}, {"print-scaling", "none"}, {"fit-to-page", "false"}, {"copies", "1"}}) {
      count = cupsAddOption(name, value, count, &options);
    }
    count = cupsAddOption("media", job.media.toUtf8().constData(), count, &options);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.printer.toUtf8().constData(),
                                  QFileInfo(job.pdfPath).absoluteFilePath().toUtf8().constData(),
                                  job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (id == 0) fail();
    return id;
  }

  JobState jobState(const QString& printer, int jobId) override {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    if (count < 0) fail();
    std::optional<JobState> state;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == jobId) state = stateOf(jobs[i].state);
    }
    cupsFreeJobs(count, jobs);
    // A job the service no longer lists went its way long ago.
    return state.value_or(JobState::Completed);
  }

  void cancel(const QString& printer, int jobId) override {
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), jobId, 0) != IPP_STATUS_OK) fail();
  }
};

}  // namespace

std::unique_ptr<PrintService> systemPrintService() { return std::make_unique<CupsPrintService>(); }

}  // namespace office
