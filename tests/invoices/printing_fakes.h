/*
 * Stands in for the two sides of receipt printing: one class plays the host that lists printers
 * and takes jobs, the other logs what the user is told. A test sets the public fields, runs the
 * code under test, then reads the recorded jobs and bars.
 */
#pragma once

#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_channel.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace tallora::testing {

// The host's side of the channel as a test scripts it.
class ScriptedChannel final : public PosPrinterChannel {
 public:
  QCoro::Task<QVariant> listPrinters() override { co_return QVariant(printers); }  // a copy: the script is kept
  QCoro::Task<QVariant> printBytes(QString printerId, QByteArray bytes) override {
    // Recorded before the failure check, so a job scripted to fail still counts as an attempt.
    jobs.append({printerId, bytes});
    if (failure) throw *failure;
    co_return QVariant(answer);
  }

  QVariant printers = QVariantList{QVariantMap{{"id", "POS-80"}, {"name", "POS-80"}}};
  QVariant answer = true;
  std::optional<PosPrinterChannelError> failure;
  QList<std::pair<QString, QByteArray>> jobs;
};

// The snack bars a screen showed, one line each.
class RecordingFeedback final : public PosPrintFeedback {
 public:
  bool isShown() const override { return shown; }
  QWidget* screen() const override { return nullptr; }
  void hideCurrent() override { shownBars << QStringLiteral("hide"); }
  void showProgress(const QString& text) override { shownBars << QStringLiteral("progress ") + text; }
  void showSuccess(const QString& text) override { shownBars << QStringLiteral("success ") + text; }
  void showConfigurationRequired(const QString& message, bool hideCurrent) override {
    // The flag survives only as a prefix: for the message "x", `true` logs "attention x" and
    // `false` logs "attention behind x".
    shownBars << (hideCurrent ? QStringLiteral("attention ") : QStringLiteral("attention behind ")) + message;
  }

  bool shown = true;
  QStringList shownBars;
};

}  // namespace tallora::testing
