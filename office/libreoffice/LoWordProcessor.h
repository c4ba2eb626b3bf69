#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/text/XText.hpp>
#include <optional>
#include <vector>

#include "office/WordProcessor.h"
#include "office/libreoffice/Instance.h"
#include "office/libreoffice/InstancePool.h"
#include "office/odf/FlatTextMerge.h"

namespace office::lo {

class LoMainDocument : public MainDocument {
 public:
  // helpers: where the further instances stand once they are started, which may be
  // after the document is made. Many classes are stored on them; a class alone in its
  // run is laid out as PDF on them in parts while the document's own instance stores it.
  // instanceLimit: the most instances the engine may run, which a large class alone in
  // its run with no further instances lays its parts out on.
  LoMainDocument(const Instance& instance, LoadedDocument document,
                 const std::unique_ptr<InstancePool>* helpers = nullptr, int instanceLimit = 1);

  void attachDataSource(const QString& rosterPath, const QString& sheetName, const CellBlock& rows) override;
  void addFixedFields(const QStringList& names, const QStringList& values) override;
  void exportAsPdf(const QString& pdfPath) override;
  QString fieldValue(int record, const QString& fieldName) const override;
  int textBoxCount() const override;
  int picturesNotHeld() const override;
  QString textBoxText(int index) const override;
  QString bodyText() const override;
  QStringList boxFonts() const override;
  void insertMergeField(int index, const QString& fieldName) override;
  void replaceText(int index, const QString& replacement) override;
  void outlineTextBoxes() override;
  void readyToMerge() override { flatMerge(); }
  bool mergeToFiles(const std::vector<MergeJob>& jobs, const MergeProgress& progress = {},
                    const MergeApproval& approve = {}, const LaidOut& laidOut = {}) override;

  const Reference<css::lang::XComponent>& model() const { return document_.get(); }
  // The data source once attached: the roster's name, and its sheet as the table.
  const QString& dataSourceName() const { return dataSourceName_; }
  const QString& dataTable() const { return dataTable_; }

 private:
  struct TextBox {
    Reference<css::drawing::XShape> shape;
    Reference<css::text::XText> text;
    bool isFrame = false;
  };

  const std::vector<TextBox>& boxes() const;
  const TextBox& box(int index) const;
  Reference<css::beans::XPropertySet> fieldMaster(const QString& fieldName);
  const FlatTextMerge& flatMerge();
  void appendFixedFields(const QStringList& names, const QStringList& values);
  ObjectPictures storedObjectPictures() const;

  const Instance& instance_;
  const std::unique_ptr<InstancePool>* helpers_;
  const int instanceLimit_;
  LoadedDocument document_;
  mutable std::optional<std::vector<TextBox>> boxes_;
  QTemporaryDir workDir_;
  QString dataSourceName_;
  QString dataTable_;
  MergeData data_;
  QStringList fixedNames_;
  QStringList fixedValues_;
  int fieldShapes_ = 0;
  std::optional<FlatTextMerge> merge_;
};

class LoWordProcessor : public WordProcessor {
 public:
  // helpers: the engine's further instances, which the documents are stored on as well,
  // started before or after the word processor (while the roster is prepared); they
  // end when it does, unless the engine keeps them for its next run.
  LoWordProcessor(const Instance& instance, std::unique_ptr<InstancePool>& helpers, bool keepHelpers = false,
                  int instanceLimit = kMaxInstances)
      : instance_(instance), helpers_(helpers), keepHelpers_(keepHelpers), instanceLimit_(instanceLimit) {}
  ~LoWordProcessor() override { quit(); }

  // The instance is headless: it never shows a window nor draws one.
  void setScreenUpdating(bool) override {}
  void setVisible(bool) override {}
  MainDocument& newDocument(const QString& templatePath) override;
  void exportAsPdf(const QString& documentPath, const QString& pdfPath) override;
  void quit() override;

 private:
  const Instance& instance_;
  std::unique_ptr<InstancePool>& helpers_;
  const bool keepHelpers_;
  const int instanceLimit_;
  std::vector<std::unique_ptr<LoMainDocument>> documents_;
};

}  // namespace office::lo
