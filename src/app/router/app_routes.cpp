/*
 * Describes the app's screens as a route table and starts a router on it. createAppRouter calls
 * appRoutes, which gathers names, paths and builder lambdas without making a page; a page comes
 * into being when its builder is called with the matched RouteState. Detail builders are wrapped
 * so that a malformed identifier gives not-found content instead of the page. The shell builder
 * fills the shared frame with the company badges and the assistant buttons. The context source is
 * copied into the redirect and error lambdas and asked again at each call, so no session state is
 * kept here.
 */
#include "app/router/app_routes.h"

#include "app/pages/menu_page.h"
#include "app/router/app_route_parameter_validator.h"
#include "app/router/app_router.h"
#include "app/router/pages/app_private_not_found_content.h"
#include "app/router/pages/app_public_not_found_page.h"
#include "app/router/pages/private_placeholder_page.h"
#include "app/router/router_refresh_notifier.h"
#include "core/async/detached.h"
#include "features/analytics/presentation/pages/analytics_page.h"
#include "features/assistant/presentation/presenter/assistant_presenter.h"
#include "features/assistant/presentation/widgets/assistant_button.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/reset_password_page.h"
#include "features/auth/presentation/widgets/app_account_switcher.h"
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"
#include "features/billing/invoice/presentation/pages/invoices_page.h"
#include "features/categories/presentation/pages/categories_page.h"
#include "features/customer/presentation/pages/customers_page.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "features/documents/presentation/pages/electronic_documents_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/product/presentation/pages/product_detail_page.h"
#include "features/product/presentation/pages/products_page.h"
#include "features/pdf_signature/presentation/pages/pdf_signature_page.h"
#include "features/reports/presentation/pages/reports_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "features/tax/presentation/pages/tax_detail_page.h"
#include "features/tax/presentation/pages/taxes_page.h"
#include "features/users/presentation/pages/admin_users_page.h"
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"
#include "features/taxpayer/presentation/pages/taxpayer_configuration_page.h"
#include "features/documents/presentation/pages/electronic_document_detail_page.h"
#include "features/taxpayer/presentation/widgets/remaining_documents_badge.h"
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QPointer>

namespace tallora {
namespace {

// The message of the pages made by standIn; comingSoon takes its own message from the caller.
const QString kStandIn = QStringLiteral("Esta pantalla se mostrará aquí.");

// A stand-in for a page that another part of the app provides: it carries the
// page's name and shows the route's title and what the route hands over.
PageBuilder standIn(const QString& pageName, const QString& title, const QStringList& pathArguments = {},
                    const QStringList& queryArguments = {}) {
  // Captures by value, because the builder is stored in the route table and runs long after the
  // caller's strings and lists are gone.
  return [=](const RouteState& state) {
    PrivatePlaceholderPage::Arguments arguments;
    // The arguments keep the order of the given names, path parameters first and query parameters
    // after them, and the card lists them in that order.
    for (const QString& name : pathArguments) arguments.append({name, state.pathParameter(name)});
    for (const QString& name : queryArguments) {
      // An absent query parameter becomes an empty string, so the card shows a dash for it just as
      // it does for one given without a value.
      arguments.append({name, state.queryParameter(name).value_or(QString())});
    }
    auto* page = new PrivatePlaceholderPage(title, kStandIn, MaterialIcons::schedule, arguments);
    // The object name is the name of the page this one takes the place of, while comingSoon gives
    // its pages one common name. Code that finds widgets by object name can therefore tell the two
    // apart.
    page->setObjectName(pageName);
    return page;
  };
}

// A section announced but not built: title, message and icon of its own.
PageBuilder comingSoon(const QString& title, const QString& message, char16_t icon) {
  // Ignores the route state: such a section has no parameters, so its card shows just the title,
  // the message and the pill.
  return [=](const RouteState&) {
    auto* page = new PrivatePlaceholderPage(title, message, icon);
    page->setObjectName(QStringLiteral("PrivatePlaceholderPage"));
    return page;
  };
}

// The page only when every named path parameter is a valid identifier; the
// not-found content with the location's path otherwise.
PageBuilder validated(const QStringList& parameters, PageBuilder page) {
  // The wrapped builder moves into the closure, and the result is itself a PageBuilder, so a route
  // can use it like a plain one. The return type is spelled out because the two exits create
  // different widget classes.
  return [parameters, page = std::move(page)](const RouteState& state) -> QWidget* {
    for (const QString& name : parameters) {
      // Looks the name up with contains first, so that a parameter missing from the match reaches
      // the check as nullopt and not as an empty string. A misspelt name in the list therefore
      // leads to the not-found content too.
      const auto value = state.pathParameters.contains(name) ? std::optional(state.pathParameters.value(name))
                                                             : std::nullopt;
      // Stops at the first bad parameter, before the real page is constructed, so no detail page
      // has to cope with a malformed identifier. For "/taxes/abc", taxId is "abc", which is no
      // UUID, and the content shows "/taxes/abc". Just the path is passed on; a query is dropped.
      if (!AppRouteParameterValidator::isUuid(value)) return new AppPrivateNotFoundContent(state.location.path());
    }
    return page(state);
  };
}

// Takes the builder and the children by value and moves them into the definition, so a temporary
// lambda or child list is not copied again. Children default to none, which makes a leaf route.
RouteDefinition route(const QString& name, const QString& path, PageBuilder builder,
                      QList<RouteDefinition> children = {}) {
  return RouteDefinition{name, path, std::move(builder), std::move(children)};
}

// The detail wrapper of a document kind (CreditNoteDetailPage, ...): the
// detail page of that kind for the route's two identifiers.
PageBuilder documentDetailPage(const QString& wrapper, const QString& title) {
  // Built once, on the first call, and shared by all the builders. The keys must equal the wrapper
  // names passed to documentRoutes: QHash::value returns a default-constructed kind for an unknown
  // name and reports nothing, so a typo would open the page with the wrong kind.
  static const QHash<QString, ElectronicDocumentKind> kinds{
      {QStringLiteral("CreditNoteDetailPage"), ElectronicDocumentKind::credit},
      {QStringLiteral("DebitNoteDetailPage"), ElectronicDocumentKind::debit},
      {QStringLiteral("RetentionDetailPage"), ElectronicDocumentKind::retention},
      {QStringLiteral("PurchaseLiquidationDetailPage"), ElectronicDocumentKind::liquidation},
      {QStringLiteral("RemissionGuideDetailPage"), ElectronicDocumentKind::guide}};
  // Holds the wrapper name and looks the kind up when the page is built. The static table needs no
  // capture, as it lives until the program ends.
  return [wrapper, title](const RouteState& state) -> QWidget* {
    // Reads both identifiers without checking them. That holds because documentRoutes passes this
    // builder through validated with the same two names.
    auto* page = new ElectronicDocumentDetailPage(kinds.value(wrapper), state.pathParameter(QStringLiteral("invoiceId")),
                                                  state.pathParameter(QStringLiteral("documentId")));
    page->setObjectName(wrapper);
    page->setWindowTitle(title);
    return page;
  };
}

// A document list by kind, filtered by the unvalidated query "invoiceId", with
// its detail of both identifiers beneath.
RouteDefinition documentRoutes(const QString& name, const QString& path, ElectronicDocumentKind kind,
                               const QString& detailName, const QString& detailPage, const QString& detailTitle) {
  // These names must match the segments of the child path below, since validated looks them up by
  // name. With path "/credit-notes" the detail lives at "/credit-notes/<invoiceId>/<documentId>",
  // and both parts must be UUIDs.
  const QStringList ids{QStringLiteral("invoiceId"), QStringLiteral("documentId")};
  PageBuilder list = [kind](const RouteState& state) {
    // Hands the optional over as it is, so the page can tell a list without a filter from one
    // whose filter is empty.
    return new ElectronicDocumentsPage(kind, state.queryParameter(QStringLiteral("invoiceId")));
  };
  return route(name, path, list,
               {route(detailName, QStringLiteral(":invoiceId/:documentId"),
                      validated(ids, documentDetailPage(detailPage, detailTitle)))});
}

// The sidebar's account control: who is signed in, and the switch to another
// saved company account.
SidebarAccountControl accountSwitcherControl(const QString& displayName, const QString& roleLabel,
                                             bool sidebarExpanded) {
  // Created without a parent: whoever receives the control has to place the widget in the sidebar,
  // which then owns it.
  auto* switcher = new AppAccountSwitcher(displayName, roleLabel, sidebarExpanded);
  // The two callbacks may be kept longer than the widget lives. The QPointer turns null when the
  // switcher is destroyed, and a late call then does nothing.
  const QPointer<AppAccountSwitcher> guarded(switcher);
  return SidebarAccountControl{
      .widget = switcher,
      .showAccount =
          [guarded](const QString& name, const QString& role) {
            if (guarded) guarded->setDisplayName(name, role);
          },
      .setSidebarExpanded =
          [guarded](bool expanded) {
            if (guarded) guarded->setSidebarExpanded(expanded);
          },
  };
}

// Routes outside the shell, each filling the window. They go into the table's own list, which is
// matched before the branches.
QList<RouteDefinition> publicRoutes() {
  return {
      route(QStringLiteral("splash"), QStringLiteral("/"), [](const RouteState&) { return new SplashPage(); }),
      route(QStringLiteral("onboarding"), QStringLiteral("/onboarding"),
            [](const RouteState&) { return new OnboardingPage(); }),
      route(QStringLiteral("login"), QStringLiteral("/login"),
            [](const RouteState& state) {
              // Needs exactly "true": a missing parameter, "1" or "TRUE" opens the ordinary login,
              // because the comparison is case-sensitive and an empty optional equals no string.
              return new LoginPage(state.queryParameter(QStringLiteral("addAccount")) == QStringLiteral("true"));
            }),
      route(QStringLiteral("reset-password"), QStringLiteral("/reset-password"),
            [](const RouteState& state) {
              // A link without a token still opens the page, which then receives an empty string.
              return new ResetPasswordPage(state.queryParameter(QStringLiteral("token")).value_or(QString()));
            }),
  };
}

QList<RouteDefinition> secondaryPrivateRoutes() {
  // Each name serves twice, for the check in validated and for the lookup in the builder, and must
  // be spelled like the ":name" segment of its path. The lambdas copy the name, as these locals
  // end with the function.
  const QString taxId = QStringLiteral("taxId");
  const QString categoryId = QStringLiteral("categoryId");
  const QString productId = QStringLiteral("productId");
  const QString invoiceId = QStringLiteral("invoiceId");
  const QString customerId = QStringLiteral("customerId");
  // The order matters where paths overlap. "/invoices/new" also fits the pattern
  // "/invoices/:invoiceId", and there "new" would fail the UUID check and show the not-found
  // content, so keep the fixed path ahead of the parameter one. The same care applies to any fixed
  // path added beside a parameter.
  return {
      route(QStringLiteral("my-company"), QStringLiteral("/my-company"),
            [](const RouteState&) { return new TaxpayerCompanyPage(); }),
      route(QStringLiteral("profile"), QStringLiteral("/profile"),
            comingSoon(QStringLiteral("Perfil"),
                       QStringLiteral("Administra tu información personal, seguridad y preferencias."),
                       MaterialIcons::person)),
      route(QStringLiteral("admin-users"), QStringLiteral("/administration/users"),
            [](const RouteState&) { return new AdminUsersPage(); }),
      route(QStringLiteral("reports"), QStringLiteral("/reports"),
            [](const RouteState&) { return new ReportsPage(); }),
      route(QStringLiteral("taxes"), QStringLiteral("/taxes"), [](const RouteState&) { return new TaxesPage(); },
            {route(QStringLiteral("tax-detail"), QStringLiteral(":taxId"),
                   validated({taxId}, [taxId](const RouteState& state) {
                     return new TaxDetailPage(state.pathParameter(taxId));
                   }))}),
      route(QStringLiteral("categories"), QStringLiteral("/categories"),
            [](const RouteState&) { return new CategoriesPage(); },
            {route(QStringLiteral("category-detail"), QStringLiteral(":categoryId"),
                   validated({categoryId}, [categoryId](const RouteState& state) {
                     return new CategoryDetailPage(state.pathParameter(categoryId));
                   }))}),
      route(QStringLiteral("products"), QStringLiteral("/products"), [](const RouteState&) { return new ProductsPage(); },
            {route(QStringLiteral("product-detail"), QStringLiteral(":productId"),
                   validated({productId}, [productId](const RouteState& state) -> QWidget* {
                     return new ProductDetailPage(state.pathParameter(productId));
                   }))}),
      route(QStringLiteral("kardex"), QStringLiteral("/kardex"),
            comingSoon(QStringLiteral("Movimientos"),
                       QStringLiteral("Consulta entradas, salidas, ajustes y movimientos del inventario."),
                       MaterialIcons::inventory)),
      route(QStringLiteral("invoices"), QStringLiteral("/invoices"),
            [](const RouteState&) { return new InvoicesPage(); }),
      route(QStringLiteral("invoice-create"), QStringLiteral("/invoices/new"),
            [](const RouteState&) { return new PosPage(); }),
      route(QStringLiteral("invoice-detail"), QStringLiteral("/invoices/:invoiceId"),
            validated({invoiceId}, [invoiceId](const RouteState& state) {
              return new InvoiceDetailPage(state.pathParameter(invoiceId));
            })),
      documentRoutes(QStringLiteral("credit-notes"), QStringLiteral("/credit-notes"), ElectronicDocumentKind::credit,
                     QStringLiteral("credit-note-detail"), QStringLiteral("CreditNoteDetailPage"),
                     QStringLiteral("Detalle de nota de crédito")),
      documentRoutes(QStringLiteral("debit-notes"), QStringLiteral("/debit-notes"), ElectronicDocumentKind::debit,
                     QStringLiteral("debit-note-detail"), QStringLiteral("DebitNoteDetailPage"),
                     QStringLiteral("Detalle de nota de débito")),
      documentRoutes(QStringLiteral("purchase-settlements"), QStringLiteral("/purchase-settlements"),
                     ElectronicDocumentKind::liquidation,
                     QStringLiteral("purchase-settlement-detail"), QStringLiteral("PurchaseLiquidationDetailPage"),
                     QStringLiteral("Detalle de liquidación de compra")),
      documentRoutes(QStringLiteral("remission-guides"), QStringLiteral("/remission-guides"),
                     ElectronicDocumentKind::guide, QStringLiteral("remission-guide-detail"),
                     QStringLiteral("RemissionGuideDetailPage"), QStringLiteral("Detalle de guía de remisión")),
      documentRoutes(QStringLiteral("withholdings"), QStringLiteral("/withholdings"), ElectronicDocumentKind::retention,
                     QStringLiteral("withholding-detail"),
                     QStringLiteral("RetentionDetailPage"), QStringLiteral("Detalle de retención")),
      route(QStringLiteral("customers"), QStringLiteral("/customers"),
            [](const RouteState&) { return new CustomersPage(); },
            {route(QStringLiteral("customer-detail"), QStringLiteral(":customerId"),
                   validated({customerId}, standIn(QStringLiteral("CustomerDetailPage"),
                                                   QStringLiteral("Detalle de cliente"), {customerId})))}),
      route(QStringLiteral("pdf-signature"), QStringLiteral("/pdf-signature"),
            [](const RouteState&) { return new PdfSignaturePage(); }),
      route(QStringLiteral("quotes"), QStringLiteral("/quotes"),
            comingSoon(QStringLiteral("Cotizaciones"),
                       QStringLiteral("Crea y administra cotizaciones antes de generar una venta."),
                       MaterialIcons::requestQuote)),
      route(QStringLiteral("news"), QStringLiteral("/news"),
            comingSoon(QStringLiteral("Noticias"),
                       QStringLiteral("Consulta novedades tributarias, empresariales y de Tallora."),
                       MaterialIcons::newspaper)),
      route(QStringLiteral("settings"), QStringLiteral("/settings"),
            [](const RouteState&) { return new SettingsPage(); }),
      route(QStringLiteral("change-password"), QStringLiteral("/settings/change-password"),
            [](const RouteState&) { return new ChangePasswordPage(); }),
      route(QStringLiteral("private-not-found"), QStringLiteral("/private-not-found"),
            comingSoon(QStringLiteral("Página no encontrada"),
                       QStringLiteral("La sección privada que intentas abrir no existe o todavía no está disponible."),
                       MaterialIcons::errorOutline)),
  };
}

// The assistant's button: in the title bar on the home pages (the bar shows
// the slot there only), and in the middle of the narrow bottom bar.
void fillAssistantSlot(QWidget* slot, DesktopAppLayout& layout, bool narrow) {
  // Keeps a plain pointer to the layout, so the button must not outlive it. The presenter's
  // asynchronous work is started detached: the click handler returns at once and nobody waits for
  // the result.
  const auto open = [context = &layout] { runDetached(AssistantPresenter::show(context)); };
  // The slot must already have a layout, as it is used without a check. The narrow button is
  // larger, 48 against 33, and has no tooltip.
  slot->layout()->addWidget(narrow ? new AssistantButton({.size = 48, .iconSize = 23, .showTooltip = false}, open)
                                   : new AssistantButton({.size = 33, .iconSize = 21, .showTooltip = true}, open));
}

// The shell is shared; the company's badges are the taxpayer feature's.
void fillShellSlots(AdaptiveAppShell& shell) {
  DesktopAppLayout* layout = shell.layout();
  // Compact is the reverse of expanded, so the first state is read from the sidebar here; later
  // changes come through the signal below.
  auto* remaining = new RemainingDocumentsBadge({.compact = !layout->isSidebarExpanded(), .dense = true});
  layout->remainingDocumentsSlot()->layout()->addWidget(remaining);
  // Applies one sidebar state to the badge. Expanded, the badge shows in full and an empty
  // alignment lets it fill the slot's cell; collapsed, it is compact and centred horizontally.
  auto place = [remaining, slot = layout->remainingDocumentsSlot()](bool expanded) {
    remaining->setCompact(!expanded);
    slot->layout()->setAlignment(remaining, expanded ? Qt::Alignment() : Qt::AlignHCenter);
  };
  // Called once by hand, since the signal reports changes and the alignment for the starting state
  // has not been set yet.
  place(layout->isSidebarExpanded());
  // The badge is the connection's context object, so the connection ends with it and the lambda's
  // pointer to it is not used afterwards.
  QObject::connect(layout, &DesktopAppLayout::sidebarExpandedChanged, remaining, place);
  layout->environmentBadgeSlot()->layout()->addWidget(new TaxpayerEnvironmentBadge);
  fillAssistantSlot(layout->titleBar()->assistantSlot(), *layout, false);
  // The bottom bar and the narrow slots are filled in a callback, because they need not exist yet
  // when the shell is built. Reading those slots outside it would rely on parts that may not have
  // been made.
  layout->whenNarrowPartsMade([layout] {
    layout->narrowEnvironmentBadgeSlot()->layout()->addWidget(new TaxpayerEnvironmentBadge);
    // This badge is a second widget, not the sidebar's one moved over, and stays compact, as no
    // signal is connected to it.
    layout->narrowRemainingDocumentsSlot()->layout()->addWidget(new RemainingDocumentsBadge({.compact = true}));
    QWidget* cell = layout->bottomNavigation()->assistantSlot();
    fillAssistantSlot(cell, *layout, true);
    cell->layout()->setAlignment(Qt::AlignCenter);
    cell->show();
  });
}

}  // namespace

// Only assembles data and closures: the context source is copied, not called, so the table can be
// built before any session is known.
RouteTable appRoutes(const RedirectContextSource& context) {
  RouteTable table;
  table.routes = publicRoutes();
  // Sits in the full-window list and not in a branch, so the configuration page appears without
  // the shell's sidebar and bars.
  table.routes.append(route(QStringLiteral("taxpayer-configuration"), QStringLiteral("/configuration"),
                            [](const RouteState&) { return new TaxpayerConfigurationPage(); }));
  // Each entry has a page stack of its own. The four single-page sections come first, and the
  // other private routes share the last branch and thus one stack.
  table.branches = {
      ShellBranch{{route(QStringLiteral("dashboard"), QStringLiteral("/dashboard"),
                         [](const RouteState&) { return new DashboardPage(); })}},
      ShellBranch{{route(QStringLiteral("analytics"), QStringLiteral("/analytics"),
                         [](const RouteState&) { return new AnalyticsPage(); })}},
      ShellBranch{{route(QStringLiteral("notifications"), QStringLiteral("/notifications"),
                         [](const RouteState&) { return new NotificationsPage(); })}},
      ShellBranch{{route(QStringLiteral("menu"), QStringLiteral("/menu"), [](const RouteState&) { return new MenuPage; })}},
      ShellBranch{secondaryPrivateRoutes()},
  };
  // Receives the router as an argument and does not capture it, because the table is finished
  // before the router is constructed.
  table.shellBuilder = [](AppRouter& router, QWidget* branches) -> QWidget* {
    auto* shell = new AdaptiveAppShell(router, branches, &accountSwitcherControl);
    fillShellSlots(*shell);
    return shell;
  };
  table.errorBuilder = [context](const RouteState& state) -> QWidget* {
    // Asks at the moment the error page is built, so signing in or out beforehand decides which
    // page appears. Without a context source the user counts as signed out.
    const bool authenticated = context && context().authenticated;
    // Unlike the check in validated, which shows the path alone, both error pages get the whole
    // URI.
    if (authenticated) return new AppPrivateNotFoundContent(state.uri());
    return new AppPublicNotFoundPage(state.uri());
  };
  return table;
}

AppRouter* createAppRouter(const RedirectContextSource& context, const RouteAccessRule& canAccessRoute,
                           QObject* parent, const QString& initialLocation) {
  // The notifier is the router's child: it goes right after the router.
  auto refresh = std::make_unique<RouterRefreshNotifier>();
  // The options carry a plain pointer to the notifier, while the unique_ptr owns it until the
  // router exists and would free it if the construction threw.
  AppRouter::Options options;
  options.refresh = refresh.get();
  options.initialLocation = initialLocation;
  // Both functions are copied, since the redirect runs after this function has returned. A missing
  // context source gives a default RedirectContext, and the access rule is handed on unchecked.
  options.redirect = [context, canAccessRoute](const RouteState& state) {
    return appRedirect(state, context ? context() : RedirectContext{}, canAccessRoute);
  };
  auto* router = new AppRouter(appRoutes(context), std::move(options), parent);
  // Ownership passes from the unique_ptr to the router in one step. Without the release the
  // notifier would be deleted at the end of this function and leave the router with a dangling
  // pointer.
  refresh.release()->setParent(router);
  return router;
}

}  // namespace tallora
