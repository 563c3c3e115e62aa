<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns a search's answer in RDF/XML into a channel document, with one record for each programme. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:dcterms="http://purl.org/dc/terms/"
    exclude-result-prefixes="rdf dc dcterms">

  <!-- What is said about one programme may be spread over several elements. -->
  <xsl:key name="about" match="*[@rdf:about]" use="@rdf:about"/>

  <xsl:template match="/">
    <kob version="1">
      <xsl:apply-templates select="/descendant::*[starts-with(@rdf:about, 'urn:')]
          [generate-id() = generate-id(key('about', @rdf:about)[1])]"/>
    </kob>
  </xsl:template>

  <xsl:template match="*">
    <!-- A property is written as an element or as an attribute. -->
    <xsl:variable name="all" select="key('about', @rdf:about)"/>
    <xsl:variable name="properties" select="$all/dc:* | $all/@dc:* | $all/dcterms:* | $all/@dcterms:*"/>
    <xsl:variable name="identifier" select="$properties[local-name() = 'identifier']"/>

    <video id="{@rdf:about}" urn="{@rdf:about}">
      <xsl:if test="string($identifier)">
        <xsl:attribute name="id"><xsl:value-of select="$identifier"/></xsl:attribute>
      </xsl:if>
      <title><xsl:value-of select="$properties[local-name() = 'title']"/></title>
      <description><xsl:value-of select="$properties[local-name() = 'description']"/></description>
    </video>
  </xsl:template>
</xsl:stylesheet>
