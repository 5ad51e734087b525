// Compiled into every library that must run without a screen. Linking Qt
// Gui or Qt Widgets into one of them, directly or through another library,
// defines these and stops the build here.

#if defined(QT_GUI_LIB) || defined(QT_WIDGETS_LIB)
#error "A widget-free library may not link Qt Gui or Qt Widgets."
#endif
