# Makes the homes of one test program anew (cmake -DHOMES=<folder> -P homes.cmake):
# empty configuration, data and cache homes, and a runtime home that only its
# owner may enter, as the system makes one.
file(REMOVE_RECURSE ${HOMES})
file(MAKE_DIRECTORY ${HOMES}/config ${HOMES}/data ${HOMES}/cache ${HOMES}/runtime)
file(CHMOD ${HOMES}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
