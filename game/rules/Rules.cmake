# dravik_rules: single play, its judgements and doubles (logic only; the
# drawing files join the library when the front end adds them).
set(dravik_rules_sources
  ${CMAKE_CURRENT_LIST_DIR}/Grading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModeNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinglePlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinglePlayJudge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinglePlayPractice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionBests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoublesPlay.cpp)
add_library(dravik_rules STATIC ${dravik_rules_sources})
target_link_libraries(dravik_rules PUBLIC dravik_engine dravik_save dravik_sound_core)

# The screens of single play and doubles draw through the graphics library,
# so they form their own library and keep dravik_rules free of SDL.
set(dravik_rules_draw_sources)
foreach(src SinglePlayDraw.cpp DoublesPlayDraw.cpp)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${src})
    list(APPEND dravik_rules_draw_sources ${CMAKE_CURRENT_LIST_DIR}/${src})
  endif()
endforeach()
if(dravik_rules_draw_sources)
  add_library(dravik_rules_draw STATIC ${dravik_rules_draw_sources})
  target_link_libraries(dravik_rules_draw PUBLIC dravik_rules dravik_graphics)
endif()
