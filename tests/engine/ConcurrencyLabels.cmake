# Labels the engine's threading tests, listed by their discovery, for both CTest label filters.
if(engine_concurrency_tests)
    set_tests_properties(${engine_concurrency_tests} PROPERTIES LABELS "engine;concurrency")
endif()
