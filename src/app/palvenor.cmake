# The palvenor executable: the program entry over the shell's windows. Its program folder
# in the build is build/bin, beside the plug-ins, palvenor-linkd and palvenor-admin.
add_executable(palvenor main.cpp)
target_link_libraries(palvenor PRIVATE pv_common_config pv_shell pv_desks pv_messages)

# A site's program folder: the shell, the database files (db/, which palvenor-admin reads to
# make and fill a database; the shell reads none of them) and the pictures and sound
# (resources/); packaging/ adds the plug-ins and the other programs. PALVENOR_SITE_DIR is
# relative to the prefix.
set(PALVENOR_SITE_DIR "lib/palvenor" CACHE STRING "Program folder of an installed site, relative to the prefix")
install(TARGETS palvenor RUNTIME DESTINATION "${PALVENOR_SITE_DIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/db/" DESTINATION "${PALVENOR_SITE_DIR}/db"
    PATTERN "*.sh" EXCLUDE)
# Where palvenor-admin looks when its own folder holds no db/ (a site folder made by
# scripts/make-site keeps none).
target_compile_definitions(pv_data PRIVATE
    PALVENOR_INSTALLED_DB_DIR="${CMAKE_INSTALL_PREFIX}/${PALVENOR_SITE_DIR}/db")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/" DESTINATION "${PALVENOR_SITE_DIR}"
    PATTERN "*.sh" EXCLUDE)
