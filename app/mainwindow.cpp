// The main window's construction, its menus, tool bar and context menu, the
// theme it starts in, its layout and its destruction.
#include "app/mainwindow.h"

#include "app/menubarkeys.h"
#include "app/sketchframepopupwindow.h"
#include "app/usersettings.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "model/sketchglobals.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The categories of the material library, in the order of its pages and of
// SketchMaterialCategory; translated where the materials panel shows them.
const char *const materialCategoryNames[] = {
    QT_TRANSLATE_NOOP("SketchMaterialBox", "Role"),   QT_TRANSLATE_NOOP("SketchMaterialBox", "Prop"),
    QT_TRANSLATE_NOOP("SketchMaterialBox", "Bubble"), QT_TRANSLATE_NOOP("SketchMaterialBox", "Nature"),
    QT_TRANSLATE_NOOP("SketchMaterialBox", "Effect"), QT_TRANSLATE_NOOP("SketchMaterialBox", "Scene"),
    QT_TRANSLATE_NOOP("SketchMaterialBox", "Others")};
// The category names are indexed by SketchMaterialCategory in the Save as Material menu, so a
// category added without a name here stops the build instead of shifting every later entry onto
// the wrong category.
static_assert(sizeof(materialCategoryNames) / sizeof(materialCategoryNames[0])
                  == SketchMaterialOthers + 1,
              "one name per material category");

// Creates the menu entry, running `slot` of `receiver`, with the shortcut
// given as text ("ctrl+shift+s", any case) and an icon resource; named as
// the field that keeps it, so that it can be found by that name.
template<typename Slot>
QAction *addMenuAction(QMenu *menu, const char *name, const QString &text, MainWindow *receiver, Slot slot,
                       const char *shortcut = nullptr, const char *icon = nullptr)
{
    // The shortcut text is parsed as native text; a null shortcut gives an empty sequence, so the
    // entry gets no key at all.
    const QKeySequence keys = shortcut
        ? QKeySequence(QLatin1String(shortcut), QKeySequence::NativeText)
        : QKeySequence();
    // The icon decides which addAction overload is used; entries made without an icon have no icon
    // and no icon path property.
    QAction *action = icon
        ? menu->addAction(QIcon(QLatin1String(icon)), text, receiver, slot, keys)
        : menu->addAction(text, receiver, slot, keys);
    // The object name matches the field name given by each caller, so the action can be looked up
    // by name (findChild) as well as through its field.
    action->setObjectName(QLatin1String(name));
    // Keeps the icon's resource path on the action under IconPathProperty, so that code holding
    // only the action can still find its image; entries without an icon never get this property.
    if (icon)
        action->setProperty(MainWindow::IconPathProperty, QLatin1String(icon));
    return action;
}

// A checkable entry without shortcut or icon. Setting the first checked state does not run `slot`,
// because the slot is connected to triggered and setChecked emits only toggled and changed.
template<typename Slot>
QAction *addCheckableAction(QMenu *menu, const char *name, const QString &text, MainWindow *receiver,
                            Slot slot, bool checked)
{
    // Made before it becomes checkable, so the entry goes through the same naming as every other
    // menu entry.
    QAction *action = addMenuAction(menu, name, text, receiver, slot);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

// The steps run in a fixed order. Fonts come first, then the settings, then the menus that create
// the actions, then the tool bar and context menu that reuse those actions, and finally the panels
// and tabs. Moving a step ahead of the one that creates what it uses would leave it with null
// actions.
MainWindow::MainWindow(QWidget *parent)
    : SkinWindow(parent)
{
    // Before the font box and the first text are made.
    SketchGlobals::substituteDefaultFontFamily();
    // The skinned window shows no title text of its own; it still carries the window icon.
    setTitleVisible(false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/winapp.ico")));
    // The smallest size is 800 x 480 and the start size is 920 x 560, so the window starts 120 x
    // 80 larger than its minimum.
    setMinimumSize(800, 480);
    resize(920, 560);
    // Before anything reads the settings.
    UserSettings::instance().load();
    // Told once the window is up, as a damaged material library is.
    if (!UserSettings::instance().damageReport().isEmpty()) {
        // The zero-time shot runs only once the event loop is running, so the warning about
        // damaged settings appears after the window is up instead of blocking its construction.
        // The box has no parent, and the report is read again when the warning is shown.
        QTimer::singleShot(0, this, [] {
            SkinMessageBox::warning(nullptr, tr("Warning"), UserSettings::instance().damageReport(),
                                    SkinMessageBox::ButtonsOk);
        });
    }

    // The menus appear on the bar in the order these calls add them: File, Edit, View, Shape,
    // Layer, Help.
    createThemeButton();
    addFileMenu();
    addEditMenu();
    addViewMenu();
    addShapeMenu();
    addLayerMenu();
    addHelpMenu();
    // The keys go back where they were once the bar is done with them.
    new MenuBarKeys(menuBar());
    // Must follow the menus: the tool bar adds the very actions the File, Edit and Shape menus
    // created, so enabling or checking one changes it in both places.
    createToolBar();
    // Must follow addShapeMenu, because the context menu takes over its Save as Material submenu
    // and many of the edit and shape actions.
    createContextMenu();
    createToolPanel();
    createDesignPanel();
    createDocumentTabs();

    // The bar and tool bar are shown explicitly once every entry is in place.
    menuBar()->show();
    toolBar()->show();
    // Paste and Paste Format follow the clipboard, whoever writes it: this
    // window, another instance or another program.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateUIEnables);
    // Sets the enabled state of the actions once, since the clipboard connection above only fires
    // on later changes.
    updateUIEnables();
    // Called directly, not as a choice of the user's: restoring the theme
    // tells the web service nothing.
    changeTheme(skinThemeStyleFromName(UserSettings::instance().themeName()));
    // Runs registerTimerTrigger once, 100 ms after the event loop starts, not during construction.
    QTimer::singleShot(100, this, &MainWindow::registerTimerTrigger);
}

// Disconnects from the children before the base classes destroy them, so no late signal can reach
// a slot of this half-destroyed window.
MainWindow::~MainWindow()
{
    // A top-level popup without parent: nothing else would delete it.
    delete framePopupWindow;
    // Cleared so nothing left in the destructor can reach the deleted popup.
    framePopupWindow = nullptr;
    // The children are deleted by the base classes, when this class is gone:
    // none of their signals may reach its slots by then.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// The File menu. Its stored actions are reused by the tool bar and the context menu, so each one
// here must exist before those are built.
void MainWindow::addFileMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&File"));
    actionNewFile = addMenuAction(menu, "actionNewFile", tr("New File"), this, &MainWindow::newFile,
                                  "ctrl+n", ":/actions/images/NewFile.png");
    // qOverload<> picks the openFile overload without arguments. The overload taking a QString is
    // the one that opens texts handed over by later starts.
    actionOpen = addMenuAction(menu, "actionOpen", tr("Open"), this, qOverload<>(&MainWindow::openFile), "ctrl+o",
                               ":/actions/images/Open.png");
    menu->addSeparator();
    actionSave = addMenuAction(menu, "actionSave", tr("Save"), this, &MainWindow::saveFile, "ctrl+s",
                               ":/actions/images/Save.png");
    // Save As has no shortcut and no icon, so it gets no tool bar button.
    actionSaveAs = addMenuAction(menu, "actionSaveAs", tr("Save As..."), this, &MainWindow::saveAs);
    actionSaveAll = addMenuAction(menu, "actionSaveAll", tr("Save All"), this, &MainWindow::saveAll,
                                  "ctrl+shift+s");
    menu->addSeparator();
    // The argument-free exportToImage overload. The same action also sits in the shape context
    // menu.
    actionExportToImage = addMenuAction(menu, "actionExportToImage", tr("Export to Image..."),
                                        this, qOverload<>(&MainWindow::exportToImage));
    actionExportAllToImages = addMenuAction(menu, "actionExportAllToImages",
                                            tr("Export All to Images..."), this,
                                            &MainWindow::exportAllToImages);
    // Created, named and kept in its field like the others, but hidden from the File menu.
    actionExportAllToImages->setVisible(false);
    actionExportToSliceImages = addMenuAction(menu, "actionExportToSliceImages",
                                              tr("Export to Slice Images..."), this,
                                              &MainWindow::exportToSliceImages);
    menu->addSeparator();
    actionPrint = addMenuAction(menu, "actionPrint", tr("Print..."), this, &MainWindow::printPreview,
                                "ctrl+p", ":/actions/images/Print.png");
    menu->addSeparator();
    // Through the window's close handling, which asks about unsaved tabs.
    menu->addAction(tr("Exit"), this, &MainWindow::close);
}

// The Edit menu. Cut, Copy, Paste, Delete, the text entries and the format entries are reused by
// the shape context menu.
void MainWindow::addEditMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Edit"));
    actionUndo = addMenuAction(menu, "actionUndo", tr("Undo"), this, &MainWindow::undo, "ctrl+z",
                               ":/actions/images/Undo.png");
    actionRedo = addMenuAction(menu, "actionRedo", tr("Redo"), this, &MainWindow::redo, "ctrl+y",
                               ":/actions/images/Redo.png");
    menu->addSeparator();
    actionCut = addMenuAction(menu, "actionCut", tr("Cut"), this, &MainWindow::cut, "ctrl+x");
    actionCopy = addMenuAction(menu, "actionCopy", tr("Copy"), this, &MainWindow::copy, "ctrl+c");
    actionPaste = addMenuAction(menu, "actionPaste", tr("Paste"), this, &MainWindow::paste, "ctrl+v");
    // The Delete key runs `deleting`, which handles the selected shapes.
    actionDelete = addMenuAction(menu, "actionDelete", tr("Delete"), this, &MainWindow::deleting,
                                 "delete");
    menu->addSeparator();
    actionEditText = addMenuAction(menu, "actionEditText", tr("Edit Text"), this,
                                   &MainWindow::editShapeText, "f2");
    actionEditName = addMenuAction(menu, "actionEditName", tr("Edit Name"), this,
                                   &MainWindow::editShapeName, "f3");
    menu->addSeparator();
    actionSelectAll = addMenuAction(menu, "actionSelectAll", tr("Select All"), this,
                                    &MainWindow::selectAll, "ctrl+a");
    actionSelectAllOfCurrentLayer = addMenuAction(menu, "actionSelectAllOfCurrentLayer",
                                                  tr("Select All of Current Layer"), this,
                                                  &MainWindow::selectAllOfCurrentLayer, "ctrl+shift+a");
    menu->addSeparator();
    // Copy Format and Paste Format use Ctrl+Shift+C and Ctrl+Shift+V, beside Copy and Paste on
    // Ctrl+C and Ctrl+V.
    actionCopyFormat = addMenuAction(menu, "actionCopyFormat", tr("Copy Format"), this,
                                     &MainWindow::copyFormat, "ctrl+shift+c");
    actionPasteFormat = addMenuAction(menu, "actionPasteFormat", tr("Paste Format"), this,
                                      &MainWindow::pasteFormat, "ctrl+shift+v");
    menu->addSeparator();
    actionInsertImage = addMenuAction(menu, "actionInsertImage", tr("Insert Image..."), this,
                                      &MainWindow::insertImage);
}

// The View menu's panel toggles start checked and the grid and slice toggles start unchecked;
// creating them runs none of their slots.
void MainWindow::addViewMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&View"));
    actionMaterialPanel = addCheckableAction(menu, "actionMaterialPanel", tr("Material Panel"),
                                             this, &MainWindow::showOrHideMaterialPanel, true);
    actionDesignPanel = addCheckableAction(menu, "actionDesignPanel", tr("Design Panel"), this,
                                           &MainWindow::showOrHideDesignPanel, true);
    actionGridLines = addCheckableAction(menu, "actionGridLines", tr("Grid Lines"), this,
                                         &MainWindow::showOrHideGrid, false);
    actionAutoSlices = addCheckableAction(menu, "actionAutoSlices", tr("Automatic Slices"), this,
                                          &MainWindow::showOrHideAutoSlice, false);
    menu->addSeparator();
    // Paper Size opens its dialog through actionPaperSizeClicked and has neither a shortcut nor an
    // icon.
    actionPaperSize = addMenuAction(menu, "actionPaperSize", tr("Paper Size..."), this,
                                    &MainWindow::actionPaperSizeClicked);
}

// The Shape menu. Its ordering, alignment and flip actions become tool bar buttons, and its group
// and lock actions join the context menu.
void MainWindow::addShapeMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Shape"));
    // The Ctrl+arrow keys move a shape one step forward or backward, and adding Shift moves it all
    // the way to the front or back.
    actionBringForward = addMenuAction(menu, "actionBringForward", tr("Bring Forward"), this,
                                       &MainWindow::bringForward, "ctrl+up",
                                       ":/actions/images/BringForward.png");
    actionSendBackward = addMenuAction(menu, "actionSendBackward", tr("Send Backward"), this,
                                       &MainWindow::sendBackward, "ctrl+down",
                                       ":/actions/images/SendBackward.png");
    actionBringToFront = addMenuAction(menu, "actionBringToFront", tr("Bring to Front"), this,
                                       &MainWindow::bringToFront, "ctrl+shift+up",
                                       ":/actions/images/BringToFront.png");
    actionSendToBack = addMenuAction(menu, "actionSendToBack", tr("Send to Back"), this,
                                     &MainWindow::sendToBack, "ctrl+shift+down",
                                     ":/actions/images/SendToBack.png");
    menu->addSeparator();
    // The alignment entries pass nullptr as their shortcut only so that they can be given an icon.
    actionAlignLeft = addMenuAction(menu, "actionAlignLeft", tr("Align Left"), this,
                                    &MainWindow::alignLeft, nullptr,
                                    ":/actions/images/ShapeAlignLeft.png");
    actionAlignRight = addMenuAction(menu, "actionAlignRight", tr("Align Right"), this,
                                     &MainWindow::alignRight, nullptr,
                                     ":/actions/images/ShapeAlignRight.png");
    actionAlignTop = addMenuAction(menu, "actionAlignTop", tr("Align Top"), this, &MainWindow::alignTop,
                                   nullptr, ":/actions/images/ShapeAlignTop.png");
    actionAlignBottom = addMenuAction(menu, "actionAlignBottom", tr("Align Bottom"), this,
                                      &MainWindow::alignBottom, nullptr,
                                      ":/actions/images/ShapeAlignBottom.png");
    actionAlignCenter = addMenuAction(menu, "actionAlignCenter", tr("Align Center"), this,
                                      &MainWindow::alignCenter, nullptr,
                                      ":/actions/images/ShapeAlignCenter.png");
    menu->addSeparator();
    actionFlipHorizontal = addMenuAction(menu, "actionFlipHorizontal", tr("Flip Horizontal"), this,
                                         &MainWindow::flipHorizontal, nullptr,
                                         ":/actions/images/FlipHorizontal.png");
    actionFlipVertical = addMenuAction(menu, "actionFlipVertical", tr("Flip Vertical"), this,
                                       &MainWindow::flipVertical, nullptr,
                                       ":/actions/images/FlipVertical.png");
    menu->addSeparator();
    // Group, UnGroup and Edit Group are also listed in the shape context menu.
    actionGroup = addMenuAction(menu, "actionGroup", tr("Group"), this, &MainWindow::group, "ctrl+g",
                                ":/actions/images/Group.png");
    actionUnGroup = addMenuAction(menu, "actionUnGroup", tr("UnGroup"), this, &MainWindow::unGroup,
                                  "ctrl+shift+g", ":/actions/images/UnGroup.png");
    actionEditGroup = addMenuAction(menu, "actionEditGroup", tr("Edit Group"), this,
                                    &MainWindow::editGroup, nullptr, ":/actions/images/EditGroup.png");
    menu->addSeparator();
    actionLock = addMenuAction(menu, "actionLock", tr("Lock"), this, &MainWindow::lock, "ctrl+l",
                               ":/actions/images/Lock.png");
    actionUnLock = addMenuAction(menu, "actionUnLock", tr("UnLock"), this, &MainWindow::unLock,
                                 "ctrl+shift+l", ":/actions/images/UnLock.png");
    menu->addSeparator();
    // Each entry saves into the category of its position.
    menuSaveAsMaterial = menu->addMenu(tr("Save as Material"));
    menuSaveAsMaterial->setObjectName(QStringLiteral("menuSaveAsMaterial"));
    // The position of each name is its category number. For example, "Bubble" is third in the
    // array, so its entry calls saveAsMaterial(2). The static_assert keeps this count in step with
    // SketchMaterialCategory.
    int category = 0;
    for (const char *name : materialCategoryNames) {
        // QT_TRANSLATE_NOOP only marks the names for translation, so they are translated here
        // under the "SketchMaterialBox" context. The lambda captures `category` by value, so each
        // entry keeps its own number and not the loop's last one.
        menuSaveAsMaterial->addAction(QCoreApplication::translate("SketchMaterialBox", name), this,
                                      [this, category] { saveAsMaterial(category); });
        ++category;
    }
}

// The Layer menu's entries work on the layers of the current document and have no shortcuts.
void MainWindow::addLayerMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Layer"));
    actionNewLayer = addMenuAction(menu, "actionNewLayer", tr("New"), this, &MainWindow::newLayer);
    actionDeleteLayer = addMenuAction(menu, "actionDeleteLayer", tr("Delete"), this,
                                      &MainWindow::deleteLayer);
    actionDuplicateLayer = addMenuAction(menu, "actionDuplicateLayer", tr("Duplicate"), this,
                                         &MainWindow::duplicateLayer);
}

// Help entries are kept in no field and get no object name. Only Online Help has a key, F1.
void MainWindow::addHelpMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Help"));
    menu->addAction(tr("Online Help..."), this, &MainWindow::showHelpWindow,
                    QKeySequence(QStringLiteral("f1"), QKeySequence::NativeText));
    menu->addAction(tr("Feedback..."), this, &MainWindow::showFeedback);
    menu->addSeparator();
    menu->addAction(tr("About Storyloom..."), this, &MainWindow::showAbout);
}

// The tool bar gets no actions of its own except the frame entries and the selection status;
// everything else is a menu action, so its enabled state is shared with the menu.
void MainWindow::createToolBar()
{
    QToolBar *bar = toolBar();
    for (QAction *action : {actionNewFile, actionOpen, actionSave, actionPrint})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction *action : {actionUndo, actionRedo})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction *action : {actionBringForward, actionSendBackward, actionBringToFront,
                            actionSendToBack})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction *action : {actionAlignLeft, actionAlignRight, actionAlignTop, actionAlignBottom,
                            actionAlignCenter})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction *action : {actionFlipHorizontal, actionFlipVertical})
        bar->addAction(action);

    // The frame entries and their popup.
    bar->addSeparator();
    const QString frameIcon = QStringLiteral(":/tools/images/Frame.png");
    // The frame tool has only an icon and no text, so its icon path is stored by hand, as
    // addMenuAction does for menu entries.
    toolActionFrame = bar->addAction(QIcon(frameIcon), QString(), this, &MainWindow::toolActionFrameChecked);
    toolActionFrame->setObjectName(QStringLiteral("toolActionFrame"));
    toolActionFrame->setProperty(IconPathProperty, frameIcon);
    // Starts at "0/0". Clicking this entry shows the frame popup.
    actionFrameIndex = bar->addAction(QStringLiteral("0/0"), this, &MainWindow::showFramePopupWindow);
    actionFrameIndex->setObjectName(QStringLiteral("actionFrameIndex"));
    // The popup it creates has no parent, so the destructor deletes it.
    createFramePopupWindow();
    // An entry with no slot and empty text, kept in a field and found by its object name.
    actionSelectionStatus = bar->addAction(QString());
    actionSelectionStatus->setObjectName(QStringLiteral("actionSelectionStatus"));
}

// The context menu owns none of the edit and shape actions it lists, so their enabled and checked
// states follow the menu bar.
void MainWindow::createContextMenu()
{
    shapeMenu = new SkinMenu(this);
    shapeMenu->setObjectName(QStringLiteral("shapeMenu"));
    // Adds one group of actions followed by a separator, so each call makes its own section.
    const auto addAll = [this](std::initializer_list<QAction *> actions) {
        for (QAction *action : actions)
            shapeMenu->addAction(action);
        shapeMenu->addSeparator();
    };
    addAll({actionCut, actionCopy, actionPaste, actionDelete});
    addAll({actionEditText, actionEditName});
    addAll({actionGroup, actionUnGroup, actionEditGroup});
    addAll({actionLock, actionUnLock});
    addAll({actionCopyFormat, actionPasteFormat});
    // Export to Image is shared with the File menu, while the layer and selected-shape exports
    // exist only in this context menu.
    shapeMenu->addAction(actionExportToImage);
    actionExportLayersToImage = shapeMenu->addAction(tr("Export layers to image..."), this,
                                                     &MainWindow::exportLayersToImage);
    actionExportLayersToImage->setObjectName(QStringLiteral("actionExportLayersToImage"));
    actionExportShapeToImage = shapeMenu->addAction(tr("Export selected shapes to image..."), this,
                                                    &MainWindow::exportShapeToImage);
    actionExportShapeToImage->setObjectName(QStringLiteral("actionExportShapeToImage"));
    shapeMenu->addSeparator();
    // The same submenu object also sits in the Shape menu, so its category entries act the same in
    // both places.
    shapeMenu->addMenu(menuSaveAsMaterial);
    // contextMenuShowing runs before each showing, while the menu can still be changed.
    connect(shapeMenu, &QMenu::aboutToShow, this, &MainWindow::contextMenuShowing);
}

// The tab control is a child of the central widget, so it is deleted along with it.
void MainWindow::createDocumentTabs()
{
    tabControl = new SkinTabControl(centralWidget());
    tabControl->setObjectName(QStringLiteral("tabControl"));
    // Adjusts the rectangle of the tab pages by -1 and -2 on the left and top edges.
    tabControl->setPageRectAdjustment(-1, -2, 0, 0);
    // The tab header menu offers Close, Close Others and Close All; tabHeaderMenuShowing runs
    // before each showing.
    QMenu *tabMenu = tabControl->tabMenu();
    tabMenu->addAction(tr("Close"), this, &MainWindow::closeCurView);
    tabMenu->addAction(tr("Close Others"), this, &MainWindow::closeOtherViews);
    tabMenu->addAction(tr("Close All"), this, &MainWindow::closeAllViews);
    tabControl->setCloseButtonsVisible(true);

    connect(tabControl, &SkinTabControl::selectedIndexChanged, this, &MainWindow::tabControlSelectedIndexChanged);
    connect(tabControl, &SkinTabControl::contextMenuShowing, this, &MainWindow::tabControlContextMenuShowing);
    connect(tabMenu, &QMenu::aboutToShow, this, &MainWindow::tabHeaderMenuShowing);
    // A page closed from its close button goes through closeView, like every other way of closing
    // a tab.
    connect(tabControl, &SkinTabControl::pageClosing, this, &MainWindow::closeView);
    connect(tabControl, &SkinTabControl::urlsDroped, this, &MainWindow::sketchViewUrlsDroped);
}
