/*
 * Shows where the sale is issued and how it is paid, and sends the cashier's choices back to the
 * sale and flow providers. State travels one way: subscriptions made on the first show call
 * render(), which rewrites the widgets from the providers' current state. Choices travel the other
 * way, from the drop-downs into the providers, and come back through render(). Owners get two
 * drop-downs for the location, other roles a read-only view. Payment term, tip and observation are
 * edited in a separate form, opened by a coroutine that outlives the click and may outlive the
 * widget.
 */
#include "features/pos/presentation/widgets/pos_payment_configuration.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_payment_details_form.h"
#include "features/pos/presentation/widgets/pos_payment_details_tile.h"
#include "features/pos/presentation/widgets/pos_read_only_emission_location.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

using Items = QList<std::pair<QVariant, QString>>;

// Replaces a drop-down's entries only when they changed, so an open list or
// the keyboard's place in it is not disturbed by an unrelated change.
void showItems(ProductFormDropdown* field, const Items& items, const QVariant& selected) {
  QComboBox* combo = field->comboBox();
  // A different number of entries settles it; otherwise the loop compares id and text and stops at
  // the first difference.
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) {
    same = combo->itemData(i) == items[i].first && combo->itemText(i) == items[i].second;
  }
  if (!same) {
    // With the same entries, just the selection moves, and only if it differs.
    field->setItems(items, selected);
  } else if (field->value() != selected) {
    field->setValue(selected);
  }
}

// The text of a tip in the form: empty for none, otherwise as short as it goes.
QString tipText(double tip) {
  if (tip == 0) return QString();
  static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
  // Six decimals are written first, so there is a point in the text and the pattern cannot eat
  // zeros of the whole part: 1.5 goes from "1.500000" to "1.5", and 10 from "10.000000" to "10".
  return QString::number(tip, 'f', 6).remove(trailingZeros);
}

}  // namespace

PosPaymentConfiguration::PosPaymentConfiguration(QWidget* parent)
    : QFrame(parent),
      summary_(new QLabel(this)),
      ownerLocation_(new QWidget(this)),
      establishment_(new ProductFormDropdown(QStringLiteral("Establecimiento"), ownerLocation_)),
      emissionPoint_(new ProductFormDropdown(QStringLiteral("Caja / punto de emisión"), ownerLocation_)),
      pointsLoading_(new ProgressRing(16, AppTheme::accent(), emissionPoint_)),
      readOnly_(new PosReadOnlyEmissionLocation(this)),
      paymentMethod_(new ProductFormDropdown(QStringLiteral("Método de pago"), this)),
      details_(new PosPaymentDetailsTile(this)) {
  setObjectName(QStringLiteral("PosPaymentConfiguration"));
  AppTheme::setThemedStyleSheet(this, QStringLiteral("#PosPaymentConfiguration { background: @surfaceLowest; "
                                                     "border: 1px solid @cardBorder; border-radius: 16px; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(14);

  summary_->setObjectName(QStringLiteral("posPaymentSummary"));
  setTextStyle(summary_, TextStyle::caption, TextWeight::bold);
  summary_->setMinimumWidth(1);
  // The summary takes whatever width the card has instead of widening it; elideSummary() shortens
  // the text to fit.
  summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(summary_);

  auto* owner = new QVBoxLayout(ownerLocation_);
  owner->setContentsMargins(0, 0, 0, 0);
  owner->setSpacing(12);
  establishment_->setObjectName(QStringLiteral("posEstablishmentField"));
  emissionPoint_->setObjectName(QStringLiteral("posEmissionPointField"));
  establishment_->setHint(QStringLiteral("Establecimiento"));
  emissionPoint_->setHint(QStringLiteral("Caja / punto de emisión"));
  owner->addWidget(establishment_);
  owner->addWidget(emissionPoint_);
  // The ring is in no layout: resizeEvent() and render() place it over the emission point's box by
  // hand.
  pointsLoading_->hide();
  column->addWidget(ownerLocation_);
  column->addWidget(readOnly_);

  paymentMethod_->setObjectName(QStringLiteral("posPaymentMethodField"));
  Items methods;
  for (const InvoicePaymentMethod method : InvoicePaymentMethod::values()) {
    // The enum's number is stored as the entry's value. The handler of `chosen` casts it back, and
    // render() compares against the same number.
    methods.append({static_cast<int>(method), method.label()});
  }
  paymentMethod_->setItems(methods, static_cast<int>(InvoicePaymentMethod::cash));
  column->addWidget(paymentMethod_);
  column->addWidget(details_);

  for (ProductFormDropdown* field : {establishment_, emissionPoint_}) {
    // The boxes ask for room for eight characters and the icon, not for their longest entry, so
    // long establishment names do not widen the card.
    field->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->comboBox()->setMinimumContentsLength(8);
  }
  setTabOrder(establishment_->comboBox(), emissionPoint_->comboBox());
  setTabOrder(emissionPoint_->comboBox(), paymentMethod_->comboBox());
  setTabOrder(paymentMethod_->comboBox(), details_);

  connect(establishment_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    runDetached(runSelectEstablishment(this, value.toString()));
  });
  connect(emissionPoint_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    if (!container_) return;
    const auto flow = container_->read(posFlowProvider);
    const std::optional<QString> establishmentId = flow->establishmentId();
    if (!establishmentId) return;
    // The drop-down carries just the id, so the point is looked up among those the establishment
    // has now. If it is no longer there, nothing is selected.
    for (const EmissionPoint& point : container_->read(emissionPointsProvider(*establishmentId))->state().emissionPoints) {
      if (point.id == value.toString()) {
        flow->selectEmissionPoint(point);
        return;
      }
    }
  });
  connect(paymentMethod_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    if (!container_) return;
    container_->read(posProvider)->setPaymentMethod(static_cast<InvoicePaymentMethod::Value>(value.toInt()));
  });
  connect(details_, &QAbstractButton::clicked, this, [this] { runDetached(runEditDetails(this)); });
}

// Asks whether the section would show if this card did, so the answer holds even while the card
// itself is hidden.
bool PosPaymentConfiguration::showsOwnerLocation() const { return ownerLocation_->isVisibleTo(this); }

void PosPaymentConfiguration::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Later shows leave here, which keeps the subscriptions from being made twice. Without a scope,
  // the next show tries again.
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  // A generic lambda, since the four providers pass different state types. The argument is ignored
  // because render() reads everything itself.
  const auto rerender = [this](const auto&) { render(); };
  saleSubscription_ = container_->listenState(posProvider, rerender);
  flowSubscription_ = container_->listenState(posFlowProvider, rerender);
  sessionSubscription_ = container_->listenState(sessionProvider, rerender);
  establishmentsSubscription_ = container_->listenState(establishmentsProvider, rerender);
  render();
}

void PosPaymentConfiguration::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const QRect box = emissionPoint_->comboBox()->geometry();
  // For a box whose right() is 299 and a ring 16 wide, x is 299 - 34 - 16 = 249; vertically the
  // ring is centred on the box.
  pointsLoading_->move(box.right() - 34 - pointsLoading_->width(), box.center().y() - pointsLoading_->height() / 2);
  elideSummary();
}

void PosPaymentConfiguration::watchEmissionPoints(const std::optional<QString>& establishmentId) {
  // render() calls this every time, so an unchanged establishment with a live subscription, or
  // none at all, must cost nothing. The same id with an inactive subscription is subscribed again.
  if (establishmentId == watchedEstablishmentId_ && (pointsSubscription_.isActive() || !establishmentId)) return;
  watchedEstablishmentId_ = establishmentId;
  pointsSubscription_ = {};
  // Watched only while the sale has an establishment.
  if (establishmentId) {
    pointsSubscription_ =
        container_->listenState(emissionPointsProvider(*establishmentId), [this](const auto&) { render(); });
  }
}

void PosPaymentConfiguration::elideSummary() {
  // Shortened from the full text in summaryText_, not from what the label shows, so the words come
  // back when the card grows. A width under 40 counts as 40, and the tooltip holds the whole text.
  summary_->setText(summary_->fontMetrics().elidedText(summaryText_, Qt::ElideRight, std::max(summary_->width(), 40)));
  summary_->setToolTip(summaryText_);
}

void PosPaymentConfiguration::render() {
  if (!container_) return;
  const PosDraft& draft = *container_->read(posProvider)->state().draft;
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  const SessionState& session = container_->read(sessionProvider)->state();

  summaryText_ = draft.paymentMethod.label() + QStringLiteral(" · ") +
                 (flow.establishment ? flow.establishment->displayName() : QStringLiteral("Sin establecimiento"));
  elideSummary();

  // Only the owner moves the sale to another establishment or emission point.
  const bool owner = session.session && RoleVisibility::normalize(session.session->role) == QLatin1String("OWNER");
  ownerLocation_->setVisible(owner);
  readOnly_->setVisible(!owner);
  const std::optional<QString> establishmentId =
      flow.establishment ? std::optional<QString>(flow.establishment->id) : std::nullopt;
  // Done for both roles, so the subscription follows the sale's establishment even when the
  // drop-downs are hidden.
  watchEmissionPoints(establishmentId);
  if (owner) {
    Items establishments;
    for (const Establishment& item : container_->read(establishmentsProvider)->state().establishments) {
      establishments.append({item.id, item.displayName()});
    }
    // A pick still loading shows as chosen, and another pick may replace it.
    const std::optional<QString> shown =
        flow.pendingEstablishment ? std::optional<QString>(flow.pendingEstablishment->id) : establishmentId;
    showItems(establishment_, establishments, shown ? QVariant(*shown) : QVariant());
    Items points;
    bool loading = false;
    // The points belong to the flow's current establishment, not to a pick still loading; with no
    // establishment the list is empty.
    if (establishmentId) {
      const EmissionPointsState& state = container_->read(emissionPointsProvider(*establishmentId))->state();
      loading = state.isLoading;
      for (const EmissionPoint& point : state.emissionPoints) {
        // Points that are not online are left out of the choice.
        if (point.isOnline()) points.append({point.id, point.displayFullName()});
      }
    }
    showItems(emissionPoint_, points, flow.emissionPoint ? QVariant(flow.emissionPoint->id) : QVariant());
    // The ring covers two waits: the list of points being loaded, and an establishment pick not
    // yet completed.
    loading = loading || flow.pendingEstablishment.has_value();
    // While a pick is loading, the establishment stays open to another pick and the emission point
    // is locked. When the flow is initialising without a pick, both are locked.
    establishment_->setEnabled(!flow.isInitializing || flow.pendingEstablishment);
    emissionPoint_->setEnabled(!flow.isInitializing);
    pointsLoading_->setVisible(loading);
    if (loading) {
      // Placed again here because the ring may become visible without a resize. raise() puts it
      // above the box it shares a parent with.
      const QRect box = emissionPoint_->comboBox()->geometry();
      pointsLoading_->move(box.right() - 34 - pointsLoading_->width(), box.center().y() - pointsLoading_->height() / 2);
      pointsLoading_->raise();
    }
  } else {
    readOnly_->setLocation(
        flow.establishment ? std::optional<QString>(flow.establishment->displayName()) : std::nullopt,
        flow.emissionPoint ? std::optional<QString>(flow.emissionPoint->displayFullName()) : std::nullopt);
  }

  // Two casts lead from the method's class through its enum to the int stored in the drop-down's
  // entries; another type could compare as different.
  const QVariant method = static_cast<int>(static_cast<InvoicePaymentMethod::Value>(draft.paymentMethod));
  if (paymentMethod_->value() != method) paymentMethod_->setValue(method);
  details_->setDetails(draft.term, draft.tip, draft.observation);
}

// Static, with its arguments held by value: the caller's string is gone and the widget may be too
// by the time the coroutine resumes. An id that is not in the list selects nothing.
QCoro::Task<> PosPaymentConfiguration::runSelectEstablishment(QPointer<PosPaymentConfiguration> self,
                                                              QString establishmentId) {
  if (!self || !self->container_) co_return;
  for (const Establishment& item : self->container_->read(establishmentsProvider)->state().establishments) {
    if (item.id != establishmentId) continue;
    const auto flow = self->container_->read(posFlowProvider);
    // Its failures end in the flow's message, shown by the other columns.
    auto selecting = flow->selectEstablishment(item);
    co_await std::move(selecting);
    // The loop must end here, as the list it walks may have changed during the wait.
    co_return;
  }
}

// Same path as a click on the tile, for a caller that wants to wait until the form has closed.
QCoro::Task<> PosPaymentConfiguration::editDetails() { return runEditDetails(this); }

QCoro::Task<> PosPaymentConfiguration::runEditDetails(QPointer<PosPaymentConfiguration> self) {
  // One form at a time: a second call while editing_ is set returns at once.
  if (!self || !self->container_ || self->editing_) co_return;
  // Kept apart from the widget, so that saved values still reach the sale if the widget is
  // destroyed while the form is open.
  const QPointer<ProviderContainer> container = self->container_;
  QWidget* host = OverlayHost::of(self);
  if (!host) co_return;
  // Set after the checks above, since an early return past this point would leave the form locked
  // out.
  self->editing_ = true;
  // Read once: what the sale holds as the form opens.
  const PosDraft draft = *container->read(posProvider)->state().draft;
  // A guarded pointer, as the focused widget may be deleted before the form closes.
  const QPointer<QWidget> focusBefore = QApplication::focusWidget();

  auto* form = new PosPaymentDetailsForm;
  form->setPalette(host->palette());
  // The default observation is shown as an empty field, not as text the cashier typed.
  form->setValues(QString::number(draft.term), tipText(draft.tip),
                  draft.observation == PosDraft::kDefaultObservation ? QString() : draft.observation);
  std::optional<PosPaymentDetailsInput> saved;
  // Connected before the handlers that close the dialog or sheet. Qt runs slots in the order of
  // connection, so the values are copied out while the form still exists. `saved` lives in the
  // coroutine's frame, which waits below until the form has closed.
  QObject::connect(form, &PosPaymentDetailsForm::finished, form, [form, &saved](bool ok) {
    if (ok) saved = form->saved();
  });

  // A wide window gets a centred dialog, a narrow one a bottom sheet; both close through the
  // form's `finished` signal.
  if (self->window()->width() >= kDialogMinWidth) {
    auto* dialog = new BarrierDialog(host, form, true);
    dialog->setObjectName(QStringLiteral("PosPaymentDetailsDialog"));
    dialog->setPanelSize(480);
    // The width stays 480; the call is repeated when the form's height changes.
    QObject::connect(form, &PosPaymentDetailsForm::heightChanged, dialog, [dialog] { dialog->setPanelSize(480); });
    QObject::connect(form, &PosPaymentDetailsForm::finished, dialog, [dialog](bool ok) {
      ok ? dialog->accept() : dialog->reject();
    });
    form->termField()->entry()->setFocus(Qt::OtherFocusReason);
    co_await openUntilClosed(dialog);
  } else {
    QObject::connect(form, &PosPaymentDetailsForm::finished, form,
                     [form](bool ok) { AppBottomSheet::close(form, ok); });
    // The sheet's content is the form itself.
    const QPointer<PosPaymentDetailsForm> guard(form);
    const AppBottomSheet::Builder content = [guard]() -> QWidget* {
      // The sheet takes the focus as it opens; the term takes it right after.
      QTimer::singleShot(0, guard, [guard] {
        if (guard) guard->termField()->entry()->setFocus(Qt::OtherFocusReason);
      });
      return guard;
    };
    auto sheet = AppBottomSheet::show(self, content);
    co_await std::move(sheet);
  }

  // Cleared whether the form was saved or cancelled, or it could not be opened again.
  if (self) self->editing_ = false;
  // Back where the cashier was: the dialog was a window of its own.
  if (focusBefore) {
    if (!focusBefore->window()->isActiveWindow()) focusBefore->window()->activateWindow();
    focusBefore->setFocus(Qt::OtherFocusReason);
  }
  // After a cancel `saved` is empty and the sale stays as it was.
  if (!saved || !container) co_return;
  const auto pos = container->read(posProvider);
  // The values go to the sale, not to the widgets; the subscription to posProvider brings them
  // back through render().
  pos->setTerm(saved->term);
  pos->setTip(saved->tip);
  pos->setObservation(saved->observation);
}

}  // namespace tallora
