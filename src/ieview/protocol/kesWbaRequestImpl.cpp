// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesWbaRequestImpl.h"

#include "ieview/protocol/kesWbaPostDataImpl.h"

std::wstring kesWbaRequestImpl::GetUrl()
{
    return m_url;
}

void kesWbaRequestImpl::SetUrl(const std::wstring& url)
{
    m_url = url;
}

void kesWbaRequestImpl::SetMethod(const std::wstring& method)
{
    m_method = method;
}

std::wstring kesWbaRequestImpl::GetMethod()
{
    return m_method;
}

void kesWbaRequestImpl::SetPostData(std::shared_ptr<WBA::PostData> body)
{
    // A body that is not ieview's own casts to null and is dropped.
    m_body = std::dynamic_pointer_cast<kesWbaPostDataImpl>(body);
}

std::shared_ptr<WBA::PostData> kesWbaRequestImpl::GetPostData()
{
    // The shared body is returned itself, so the handler reads the same bytes that the protocol
    // object set.
    return m_body;
}

std::wstring kesWbaRequestImpl::GetHeader(const std::wstring& /*name*/)
{
    // The requested name is ignored, and every header is empty.
    return std::wstring();
}
