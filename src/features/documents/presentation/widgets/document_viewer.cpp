/*
 * Builds a toolbar over a stack of five pages and fills both from one Inputs value. The
 * constructor makes all the widgets once; each call of show replaces inputs_, updates the buttons
 * and picks the page. Clicks on the segments and menu entries read inputs_ at that moment, so they
 * reach the callbacks of the latest show. The menu is filled again at each opening, and pick finds
 * the chosen entry by its label.
 */
#include "features/documents/presentation/widgets/document_viewer.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/viewer_action_button.h"
#include "presentation/widgets/app_menu.h"

#include <QEvent>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kWarning = 0xe002;    // warning

// These values are indexes into body_, so they must follow the order in which the constructor adds
// the pages, and the list of names in body() must follow it too. A page put in the middle changes
// all three places.
enum ViewerPage { viewerLoading, viewerError, viewerWaiting, viewerPdf, viewerXml };

QWidget* centred(QList<QWidget*> parts) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  for (QWidget* part : parts) {
    // A wrapping label takes the whole width and centres its own lines: held
    // at its narrower natural width, its height would be reckoned for the
    // whole width and its second line cut.
    auto* label = qobject_cast<QLabel*>(part);
    column->addWidget(part, 0, label && label->wordWrap() ? Qt::Alignment() : Qt::AlignHCenter);
  }
  column->addStretch(1);
  return page;
}

}  // namespace

// The child widgets start without a parent; adding them to a layout or to the stack hands them
// over to the widget tree, which then deletes them. One that is created here but added nowhere
// would have no owner.
DocumentViewer::DocumentViewer(QWidget* parent)
    : QWidget(parent),
      pdfSegment_(new QPushButton(QStringLiteral("PDF"))),
      xmlSegment_(new QPushButton(QStringLiteral("XML"))),
      download_(new ViewerActionButton(QStringLiteral("Descargar"), MaterialIcons::download)),
      share_(new ViewerActionButton(QStringLiteral("Compartir"), MaterialIcons::share)),
      print_(new ViewerActionButton(QStringLiteral("Imprimir"), MaterialIcons::print)),
      close_(new ViewerActionButton(QStringLiteral("Cerrar vista previa"), MaterialIcons::close)),
      actions_(new QToolButton),
      menu_(new AppMenu(this)),
      body_(new QStackedWidget),
      errorText_(new QLabel),
      pdf_(PdfPagesView::create()),
      xml_(new QPlainTextEdit) {
  setObjectName(QStringLiteral("DocumentViewer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* toolbar = new QWidget;
  toolbar->setFixedHeight(64);
  auto* row = new QHBoxLayout(toolbar);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(4);
  auto* segments = new QFrame;
  segments->setObjectName(QStringLiteral("DocumentViewerSegments"));
  AppTheme::setThemedStyleSheet(segments, QStringLiteral(
      "#DocumentViewerSegments { background: @surfaceLow; border-radius: 10px; }"
      "#DocumentViewerSegments QPushButton { border: none; border-radius: 8px; padding: 6px 10px; color: @onSurface; }"
      "#DocumentViewerSegments QPushButton:checked { background: @surfaceLowest; color: @accentText; font-weight: 600; }"));
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(3, 3, 3, 3);
  segmentRow->setSpacing(2);
  // A button group is exclusive by default: checking one segment unchecks the other, and the
  // checked one can't be unchecked on its own. In show, going from PDF to XML therefore takes
  // effect with the second setChecked, the first being ignored.
  auto* group = new QButtonGroup(this);
  for (auto [button, icon, format] : {std::tuple{pdfSegment_, MaterialIcons::pictureAsPdf, "PDF"},
                                      std::tuple{xmlSegment_, MaterialIcons::code, "XML"}}) {
    button->setObjectName(QStringLiteral("DocumentViewerSegment") + QLatin1String(format));
    button->setCheckable(true);
    button->setIcon(MaterialIcons::icon(icon, ColorRole::accentText));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->addButton(button);
    segmentRow->addWidget(button);
    const QString picked = QLatin1String(format);
    // Bound to clicked, which setChecked does not emit, so show can set the segments without
    // calling onFormatChange back.
    connect(button, &QPushButton::clicked, this, [this, picked] {
      if (inputs_.onFormatChange) inputs_.onFormatChange(picked);
    });
  }
  row->addWidget(segments, 1);
  row->addWidget(download_);
  row->addWidget(share_);
  row->addWidget(print_);
  actions_->setObjectName(QStringLiteral("DocumentViewerActions"));
  actions_->setToolTip(QStringLiteral("Acciones"));
  actions_->setAccessibleName(QStringLiteral("Acciones"));
  actions_->setProperty("variant", "icon");
  paintActionsIcon();
  actions_->setMinimumSize(36, 36);
  connect(actions_, &QToolButton::clicked, this, [this] {
    // Filled just before it opens, so the entries are those of the last show; until the first
    // click the menu is empty.
    fillMenu();
    menu_->popup(actions_->mapToGlobal(QPoint(0, actions_->height())));
  });
  row->addWidget(actions_);
  auto* separator = new QFrame;
  separator->setFixedSize(1, 22);
  AppTheme::setThemedStyleSheet(separator, QStringLiteral("background: @divider;"));
  row->addWidget(separator);
  row->addWidget(close_);
  column->addWidget(toolbar);
  auto* line = new QFrame;
  line->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @divider;"));
  column->addWidget(line);

  auto* loadingText = new QLabel(QStringLiteral("Cargando documento…"));
  loadingText->setProperty("textRole", "muted");
  body_->addWidget(centred({new ProgressRing(28, ColorRole::accent), loadingText}));
  auto* warning = new QLabel(MaterialIcons::glyph(kWarning));
  warning->setFont(MaterialIcons::font(28));
  warning->setAlignment(Qt::AlignCenter);
  warning->setFixedSize(56, 56);
  AppTheme::setThemedStyleSheet(warning, QStringLiteral("color: @onErrorContainer; background: @errorContainer; border-radius: 14px;"));
  auto* errorTitle = new QLabel(QStringLiteral("Archivo no disponible"));
  setTextStyle(errorTitle, TextStyle::subtitle);
  errorText_->setObjectName(QStringLiteral("DocumentViewerError"));
  errorText_->setWordWrap(true);
  errorText_->setAlignment(Qt::AlignCenter);
  errorText_->setProperty("textRole", "muted");
  body_->addWidget(centred({warning, errorTitle, errorText_}));
  body_->addWidget(centred({new ProgressRing(16, AppTheme::accent())}));
  body_->addWidget(pdf_);
  auto* xmlBox = new QWidget;
  auto* xmlColumn = new QVBoxLayout(xmlBox);
  xmlColumn->setContentsMargins(16, 16, 16, 16);
  xml_->setObjectName(QStringLiteral("DocumentXmlView"));
  xml_->setReadOnly(true);
  // Comes after setReadOnly, which chooses interaction flags of its own and would drop the
  // selection by keyboard.
  xml_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont mono = textFont(TextStyle::note, std::nullopt, QFont(QStringLiteral("monospace")));
  // Where no family is called "monospace", the hint still steers Qt to a fixed-width font.
  mono.setStyleHint(QFont::Monospace);
  xml_->setFont(mono);
  AppTheme::setThemedStyleSheet(xml_, QStringLiteral(
      "QPlainTextEdit { border: 1px solid @outlineVariant; border-radius: 12px; padding: 8px;"
      " background: @surfaceLowest; color: @onSurface; }"));
  xmlColumn->addWidget(xml_);
  body_->addWidget(xmlBox);
  column->addWidget(body_, 1);
}

ViewerActionButton* DocumentViewer::button(const QString& label) const {
  for (ViewerActionButton* candidate : {download_, share_, print_, close_}) {
    // isHidden tells whether the button itself was hidden, not whether it is on screen, so the
    // lookup also works before the viewer is shown. "Imprimir" gives null while there is no
    // onPrint.
    if (candidate->toolTip() == label) return candidate->isHidden() ? nullptr : candidate;
  }
  return nullptr;
}

QPushButton* DocumentViewer::segment(const QString& format) const {
  return format == QLatin1String("PDF") ? pdfSegment_ : xmlSegment_;
}

QString DocumentViewer::body() const {
  static const QStringList names{QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("waiting"),
                                 QStringLiteral("pdf"), QStringLiteral("xml")};
  // An index outside the list gives an empty string. Before the first show the stack stands on the
  // page added first, so this reads "loading".
  return names.value(body_->currentIndex());
}

void DocumentViewer::paintActionsIcon() {
  actions_->setIcon(MaterialIcons::icon(MaterialIcons::moreVert, palette().color(QPalette::WindowText)));
}

// The glyph is drawn in the text colour: a theme switch draws it again.
void DocumentViewer::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintActionsIcon();
}

// Hides QWidget::show() by name: to make the panel itself visible, call setVisible(true) or go
// through a QWidget pointer.
void DocumentViewer::show(Inputs inputs) {
  inputs_ = std::move(inputs);
  pdfSegment_->setChecked(inputs_.format == QLatin1String("PDF"));
  xmlSegment_->setChecked(inputs_.format == QLatin1String("XML"));
  download_->setAction(inputs_.onDownload, inputs_.downloading);
  share_->setAction(inputs_.onShare, inputs_.sharing);
  print_->setVisible(bool(inputs_.onPrint));
  print_->setAction(inputs_.onPrint, inputs_.printing);
  close_->setAction(inputs_.onClose, false);
  // The first match wins: loading covers an error, and an error covers bytes that are there as
  // well. Only when neither applies and there are bytes does the format choose the page.
  if (inputs_.loading) {
    body_->setCurrentIndex(viewerLoading);
  } else if (inputs_.errorText) {
    errorText_->setText(*inputs_.errorText);
    body_->setCurrentIndex(viewerError);
  } else if (!inputs_.bytes) {
    body_->setCurrentIndex(viewerWaiting);
  } else if (inputs_.format == QLatin1String("PDF")) {
    // Compares the contents, so a repeated show with the same bytes and name doesn't load the
    // document again, not even after a look at the XML. The same bytes under another name do load
    // again.
    if (shownPdf_ != inputs_.bytes || shownName_ != inputs_.fileName) {
      shownPdf_ = inputs_.bytes;
      shownName_ = inputs_.fileName;
      pdf_->setDocument(*inputs_.bytes);
    }
    body_->setCurrentIndex(viewerPdf);
  } else {
    // Broken UTF-8 shows replacement characters rather than failing.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(*inputs_.bytes);
    // setPlainText loses the selection and the scroll position, so a text the view already holds
    // is left alone.
    if (xml_->toPlainText() != text) xml_->setPlainText(text);
    body_->setCurrentIndex(viewerXml);
  }
}

void DocumentViewer::fillMenu() {
  menu_->clear();
  for (const ViewerAction& entry : inputs_.menuActions) {
    QAction* item = menu_->addAction(MaterialIcons::icon(entry.icon, ColorRole::onSurface),
                                     entry.hasChildren ? entry.label + QStringLiteral("\t›") : entry.label);
    item->setData(entry.label);
    // Captures the label rather than the entry: a show while the menu is open replaces
    // menuActions, and a reference into the old list would dangle. pick looks the label up in the
    // new list and does nothing if it is gone.
    connect(item, &QAction::triggered, this, [this, label = entry.label] { pick(label); });
  }
}

QMenu* DocumentViewer::pick(const QString& label) {
  // With two entries of the same label, the first one is picked.
  for (const ViewerAction& entry : inputs_.menuActions) {
    if (entry.label != label) continue;
    // The children themselves decide here, not hasChildren, which only draws the arrow: an entry
    // without children runs its action.
    if (entry.children.isEmpty()) {
      if (entry.action) entry.action();
      return nullptr;
    }
    auto* sub = new AppMenu(this);
    sub->setObjectName(QStringLiteral("DocumentViewerSubMenu"));
    // Each pick makes a new sub-menu and Qt deletes it on closing, so the returned pointer must
    // not be kept beyond that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    for (const ViewerAction& child : entry.children) {
      QAction* item = sub->addAction(MaterialIcons::icon(child.icon, ColorRole::onSurface), child.label);
      // Holds a copy of the action, so the entry still works if show replaces the inputs while the
      // sub-menu is open.
      connect(item, &QAction::triggered, this, [action = child.action] {
        if (action) action();
      });
    }
    sub->popup(actions_->mapToGlobal(QPoint(actions_->width(), 0)));
    return sub;
  }
  return nullptr;
}

}  // namespace tallora
