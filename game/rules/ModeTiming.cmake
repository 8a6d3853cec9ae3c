# dravik_mode_timing: the per-mode delay and speed tables (no SDL).
add_library(dravik_mode_timing STATIC ${CMAKE_CURRENT_LIST_DIR}/ModeTiming.cpp)
