# Read by CTest after the discovered tests: labels every test of ae_concurrency_tests "ae" and
# "concurrency" (the ThreadSanitizer preset runs the latter).
foreach(test IN LISTS ae_concurrency_tests_TESTS)
    set_tests_properties("${test}" PROPERTIES LABELS "ae;concurrency")
endforeach()
