# Every folder is one target, made of the sources directly in it.

# tovrin_precompiled(<name> HEADERS <header>... LINK <target>...)
function(tovrin_precompiled name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/precompiled.cpp CONTENT "// Only its precompiled header matters.\n")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/precompiled.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

set(TOVRIN_CORE_HEADERS
  <algorithm> <chrono> <coroutine> <functional> <map> <memory> <optional> <ranges> <set> <vector>
  <nlohmann/json.hpp> <QCoreApplication> <QDateTime> <QDir> <QObject> <QPointer> <QRegularExpression>
  <QStringList> <QTimer> <QUrl>)
set(TOVRIN_WIDGET_HEADERS ${TOVRIN_CORE_HEADERS}
  <QAbstractButton> <QApplication> <QBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPainterPath>
  <QVariantAnimation> <QWidget>)
tovrin_precompiled(precompiled_core HEADERS ${TOVRIN_CORE_HEADERS} LINK Qt6::Core)
tovrin_precompiled(precompiled_widgets HEADERS ${TOVRIN_WIDGET_HEADERS} LINK Qt6::Widgets)

# tovrin_library(<name> [WIDGETS] [LINK <target>...] [PRIVATE <target>...])
function(tovrin_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LINK;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h)
  add_library(${name} STATIC ${sources} ${PROJECT_BINARY_DIR}/precompiled.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    target_precompile_headers(${name} REUSE_FROM precompiled_widgets)
  else()
    target_precompile_headers(${name} REUSE_FROM precompiled_core)
  endif()
endfunction()
