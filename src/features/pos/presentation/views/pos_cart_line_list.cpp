#include "features/pos/presentation/views/pos_cart_line_list.h"

#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_invoice_item_row.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/scroll_controller.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

// Lines with a row beyond each edge of the view: a short scroll shows rows already filled in.
constexpr int kOverscan = 1;

}  // namespace

PosCartLineList::PosCartLineList(QWidget* parent)
    : QAbstractScrollArea(parent),
      probe_(new PosInvoiceItemRow({}, this)),
      reserve_(new QTimer(this)),
      bar_(new QScrollBar(Qt::Vertical, viewport())) {
  reserve_->setInterval(0);
  connect(reserve_, &QTimer::timeout, this, &PosCartLineList::makeSpareRow);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A child of the viewport, not a sibling over it: a sibling overlapping the
  // viewport would stop its scrolls from moving what is drawn.
  bar_->setObjectName(QStringLiteral("posLinesBar"));
  bar_->hide();
  auto* controller = new ScrollController(bar_, this);
  controller->attach(this);
  connect(controller, &ScrollController::rangeChanged, this, [this](int minimum, int maximum) {
    bar_->setVisible(maximum > minimum);
  });
  viewport()->setAutoFillBackground(false);
  // The list paints the page's background under its rows itself, so that a
  // scroll moves the pixels already drawn and paints only the lines it
  // brings in: a scan that scrolls the sale by one line no longer paints every
  // row in view again.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setSingleStep(20);
  // The measure of a line with a code (the tallest kind); never on screen.
  probe_->hide();
  PosItem sample;
  sample.productId = QStringLiteral("probe");
  sample.name = QStringLiteral("Producto");
  sample.codeMain = QStringLiteral("0");
  probe_->display(sample, true);
}

int PosCartLineList::indexOf(const QString& productId) const {
  // From the end: a product has one line, and the line asked for is most often the one just scanned.
  for (int i = int(items_.size()) - 1; i >= 0; --i) {
    if (items_.at(i).productId == productId) return i;
  }
  return -1;
}

PosInvoiceItemRow* PosCartLineList::row(const QString& productId) const {
  if (productId.isEmpty()) return nullptr;
  for (PosInvoiceItemRow* row : pool_) {
    if (row->productId() == productId) return row;
  }
  return nullptr;
}

QList<PosInvoiceItemRow*> PosCartLineList::rows() const {
  QList<PosInvoiceItemRow*> bound;
  for (PosInvoiceItemRow* row : pool_) {
    if (!row->productId().isEmpty()) bound << row;
  }
  // Every row stands where its line is.
  std::sort(bound.begin(), bound.end(), [](const PosInvoiceItemRow* a, const PosInvoiceItemRow* b) { return a->y() < b->y(); });
  return bound;
}

void PosCartLineList::setLines(const QList<PosItem>& items, bool enabled) {
  items_ = items;
  enabled_ = enabled;
  measure();
  updateScrollRange();
  place();
}

void PosCartLineList::scrollToLine(int index) {
  if (index < 0 || index >= items_.size()) return;
  QScrollBar* bar = verticalScrollBar();
  const int top = index * lineHeight_;
  const int bottom = top + lineHeight_;
  const int height = viewport()->height();
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (bottom > bar->value() + height) {
    bar->setValue(bottom - height);
  }
}

void PosCartLineList::focusLine(int index) {
  if (index < 0 || index >= items_.size()) return;
  scrollToLine(index);
  place();
  if (PosInvoiceItemRow* target = row(items_.at(index).productId)) target->setFocus(Qt::TabFocusReason);
  // The line left behind gives its row back.
  place();
}

void PosCartLineList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  bar_->ensurePolished();
  if (const int room = bar_->sizeHint().width(); room != barRoom_) {
    barRoom_ = room;
    probe_->setTrailingRoom(room);
    for (PosInvoiceItemRow* row : pool_) row->setTrailingRoom(room);
    measuredWidth_ = -1;
  }
  placeBar();
  measure();
  updateScrollRange();
  place();
  // The rows a full view needs are made ahead, one per turn of the event
  // loop, rather than while the lines that need them are scanned in.
  if (pool_.size() < rowsForView()) reserve_->start();
}

int PosCartLineList::rowsForView() const {
  return viewport()->height() / lineHeight_ + 2 + 2 * kOverscan;
}

void PosCartLineList::makeSpareRow() {
  if (pool_.size() >= rowsForView()) {
    reserve_->stop();
    return;
  }
  // Hidden for good until a line is given to it, even when the list is shown again.
  PosInvoiceItemRow* row = makeRow();
  row->hide();
  row->ensurePolished();
}

void PosCartLineList::scrollContentsBy(int dx, int dy) {
  // The rows move with the pixels; place() then binds the lines brought in.
  viewport()->scroll(dx, dy);
  // The bar moved with them: back to its edge.
  placeBar();
  place();
}

void PosCartLineList::placeBar() {
  bar_->setGeometry(viewport()->width() - barRoom_, 0, barRoom_, viewport()->height());
}

void PosCartLineList::paintEvent(QPaintEvent* event) {
  QPainter(viewport()).fillRect(event->rect(), roleColor(ColorRole::pageBackground, this));
}

PosInvoiceItemRow* PosCartLineList::makeRow() {
  auto* row = new PosInvoiceItemRow({}, viewport());
  row->setTrailingRoom(barRoom_);
  bar_->raise();
  // Each row speaks for the line it shows at the time.
  connect(row, &PosInvoiceItemRow::decreaseRequested, this, [this, row] { emit decreaseRequested(row->productId()); });
  connect(row, &PosInvoiceItemRow::increaseRequested, this, [this, row] { emit increaseRequested(row->productId()); });
  connect(row, &PosInvoiceItemRow::deleteRequested, this, [this, row] { emit deleteRequested(row->productId()); });
  connect(row, &PosInvoiceItemRow::priceChanged, this,
          [this, row](double price) { emit priceChanged(row->productId(), price); });
  connect(row, &PosInvoiceItemRow::editRequested, this, [this, row] { emit editRequested(row->productId()); });
  connect(row, &PosInvoiceItemRow::leaveRequested, this, &PosCartLineList::leaveRequested);
  connect(row, &PosInvoiceItemRow::moveRequested, this, [this, row](int delta) {
    const int index = indexOf(row->productId());
    if (index < 0) return;
    const int target = index + delta;
    if (target < 0 || target >= items_.size()) {
      emit leaveRequested();
    } else {
      focusLine(target);
    }
  });
  pool_ << row;
  return row;
}

bool PosCartLineList::isHeld(PosInvoiceItemRow* row) const {
  if (row->price()->isEditing()) return true;
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == row || row->isAncestorOf(focus));
}

void PosCartLineList::measure() {
  const int width = viewport()->width();
  if (width == measuredWidth_ || width <= 0) return;
  measuredWidth_ = width;
  lineHeight_ = std::max(1, probe_->heightAt(width));
}

void PosCartLineList::updateScrollRange() {
  const int height = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(std::max(1, height));
  bar->setRange(0, std::max(0, int(items_.size()) * lineHeight_ - height));
}

void PosCartLineList::place() {
  // Read through a const reference: a non-const index would copy the whole sale's lines.
  const QList<PosItem>& items = items_;
  const int count = int(items.size());
  const int top = verticalScrollBar()->value();
  const int width = viewport()->width();
  const int first = std::max(0, top / lineHeight_ - kOverscan);
  const int last = std::min(count - 1, (top + viewport()->height() - 1) / lineHeight_ + kOverscan);

  QSet<QString> inView;
  for (int i = first; i <= last; ++i) inView.insert(items.at(i).productId);
  QHash<QString, PosInvoiceItemRow*> bound;
  QList<PosInvoiceItemRow*> spare;
  // Rows whose line left the view: given to the lines coming in while still
  // shown (hiding and showing a row again lays it out and polishes it anew),
  // and hidden only if none takes them.
  QList<PosInvoiceItemRow*> freed;
  for (PosInvoiceItemRow* row : pool_) {
    const QString id = row->productId();
    if (id.isEmpty()) {
      spare << row;
      continue;
    }
    if (!inView.contains(id) && isHeld(row)) {
      // Out of view but in use: it stays where its line is.
      const int index = indexOf(id);
      if (index >= 0) {
        row->display(items.at(index), enabled_);
        row->setGeometry(0, index * lineHeight_ - top, width, lineHeight_);
        continue;
      }
    }
    if (inView.contains(id)) {
      bound.insert(id, row);
      continue;
    }
    freed << row;
  }
  for (int i = first; i <= last; ++i) {
    const PosItem& item = items.at(i);
    PosInvoiceItemRow* row = bound.value(item.productId);
    if (!row) {
      row = !freed.isEmpty() ? freed.takeLast() : !spare.isEmpty() ? spare.takeLast() : makeRow();
      row->bind(item.productId);
    }
    row->display(item, enabled_);
    row->setGeometry(0, i * lineHeight_ - top, width, lineHeight_);
    if (row->isHidden()) row->show();
  }
  for (PosInvoiceItemRow* row : freed) {
    row->hide();
    row->bind({});
  }
  applyFlash();
}

void PosCartLineList::flashLine(const QString& productId) {
  if (!flash_) {
    flash_ = new QVariantAnimation(this);
    flash_->setDuration(kFlashMs);
    flash_->setStartValue(1.0);
    flash_->setEndValue(0.0);
    flash_->setEasingCurve(QEasingCurve::InQuad);
    connect(flash_, &QVariantAnimation::valueChanged, this, [this] { applyFlash(); });
    connect(flash_, &QVariantAnimation::finished, this, [this] {
      flashId_.clear();
      applyFlash();
    });
  }
  flash_->stop();
  flashId_ = productId;
  // A removed line has no row left to mark.
  if (const int index = indexOf(productId); index >= 0) scrollToLine(index);
  flash_->start();
  applyFlash();
}

QString PosCartLineList::flashingLine() const {
  return flash_ && flash_->state() == QAbstractAnimation::Running ? flashId_ : QString();
}

void PosCartLineList::applyFlash() {
  const QString id = flashingLine();
  const double strength = id.isEmpty() ? 0.0 : flash_->currentValue().toDouble();
  for (PosInvoiceItemRow* row : pool_) row->setFlash(!id.isEmpty() && row->productId() == id ? strength : 0.0);
}

}  // namespace tallora
