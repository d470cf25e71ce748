// libsecret's backend: the object its password calls share. This libsecret installs the header
// but leaves it out of <libsecret/secret.h>, which is the only one it lets be included.
#pragma once

#include <libsecret/secret.h>

#ifndef SECRET_TYPE_BACKEND
#define __SECRET_INSIDE_HEADER__
#include <libsecret/secret-backend.h>
#undef __SECRET_INSIDE_HEADER__
#endif
