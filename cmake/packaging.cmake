install(TARGETS soramine RUNTIME DESTINATION bin)
