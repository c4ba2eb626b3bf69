#pragma once

#include <QString>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#include "generation/CertificateProof.h"
#include "generation/PrintSheet.h"
#include "generation/Refusal.h"
#include "generation/RunInputs.h"
#include "office/WordProcessor.h"

namespace generation {

// The template as its own layout prints it: its boxes' texts (as read before it is
// prepared) and the pages the office lays it out as. Throws OfficeError when the
// office cannot lay it out.
TemplatePrint readTemplatePrint(office::MainDocument& document, const QStringList& boxTexts);

// The proof of a run's classes before any is written: each class's PDF, as the office
// laid it out, held against the template's print. Certificates that do not print what
// the template promises are refused, naming each student by row and name; those whose
// only fault is a value too long for its box are written when the teacher, asked,
// says so.
class ClassProof {
 public:
  ClassProof(TemplatePrint promised, const office::MainDocument& document, const PrintedSelection& printed,
             const RunInputs& inputs);

  // A class laid out, on the thread that stores it: its proof begins at once, beside the
  // office's further work.
  void laidOut(size_t job, const QString& pdfPath);
  // Whether the documents may be written, once every class's proof is done; when not,
  // refusal() says why.
  bool approve(const QStringList& pdfPaths);
  const std::optional<Refusal>& refusal() const { return refusal_; }

 private:
  std::future<std::vector<ProofFault>> proofOf(size_t job, const QString& pdfPath) const;
  QString studentOf(int record) const;
  QString listOf(const std::vector<std::vector<ProofFault>>& faults) const;
  // The rows of "附件" of the students named.
  std::vector<int> rowsOf(const std::vector<std::vector<ProofFault>>& faults) const;

  TemplatePrint promised_;
  const office::MainDocument& document_;
  const PrintedSelection& printed_;
  const RunInputs& inputs_;
  const PlaceholderValue valueOf_;
  std::mutex mutex_;
  std::vector<std::future<std::vector<ProofFault>>> proofs_;
  std::optional<Refusal> refusal_;
};

}  // namespace generation
