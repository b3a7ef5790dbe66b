# The salted PBKDF2-HMAC-SHA256 record "pbkdf2-sha256$iterations$salt$hash" of a password, computed
# with the openssl program when the build is configured, so that only the record is compiled in.
# The record is kept in the cache and computed again only when the password changes: a fresh salt on
# every configure run would rebuild the file that holds it each time.
function(wexa_password_record password iterations out_var)
  string(SHA256 fingerprint "${iterations}$${password}")
  if(DEFINED CACHE{${out_var}} AND "$CACHE{${out_var}_OF}" STREQUAL fingerprint)
    set(${out_var} "$CACHE{${out_var}}" PARENT_SCOPE)
    return()
  endif()
  find_program(WEXA_OPENSSL openssl REQUIRED)
  execute_process(COMMAND ${WEXA_OPENSSL} rand -hex 16
    OUTPUT_VARIABLE salt OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # In hexadecimal, so that no character of the password means anything to openssl's options.
  string(HEX "${password}" password_hex)
  execute_process(COMMAND ${WEXA_OPENSSL} kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt hexpass:${password_hex}
    -kdfopt hexsalt:${salt} -kdfopt iter:${iterations} PBKDF2
    OUTPUT_VARIABLE key OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE ":" "" key "${key}")
  wexa_hex_to_base64("${salt}" salt_base64)
  wexa_hex_to_base64("${key}" key_base64)
  set(record "pbkdf2-sha256$${iterations}$${salt_base64}$${key_base64}")
  set(${out_var} "${record}" CACHE INTERNAL "")
  set(${out_var}_OF "${fingerprint}" CACHE INTERNAL "")
  set(${out_var} "${record}" PARENT_SCOPE)
endfunction()

# Base64 with padding of the bytes that hex spells.
function(wexa_hex_to_base64 hex out_var)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" digits)
  set(text "")
  foreach(at RANGE 0 ${digits} 6)
    if(at EQUAL digits)
      break()
    endif()
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" group_digits)
    math(EXPR bytes "${group_digits} / 2")
    # A short last group is filled with zero bytes; its padding stands for them.
    math(EXPR value "(0x${group}) << (8 * (3 - ${bytes}))")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 character)
      string(APPEND text "${character}")
    endforeach()
    if(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" text "${text}")
    elseif(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" text "${text}")
    endif()
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
